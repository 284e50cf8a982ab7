#pragma once
// Sets a match-3 level up: picks one of the level's start configurations at random, has the
// task text shown, and on request builds the model and starts the playing field with the
// configuration's targets.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/GamefieldElement.h"
#include "m3game/Match3GamefieldGenerator.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3view/Gamefield.h"

namespace Tovrel::VantleMatch3Game {

class GamefieldBuilder : public engine::ComponentT<GamefieldBuilder> {
  public:
    std::vector<VantleM3::Models::GamefieldElement*> supertiles;
    std::shared_ptr<Match3GamefieldGenerator> generator;
    std::shared_ptr<VantleM3::Matchers::GamefieldMatchersList> gamefieldMatchersList;
    engine::Ref<Gamefield> gamefield;
    /// Complications placed at random cells; together at most Cols × Rows.
    int opaqueBlockers = 0;
    int belowDestroys = 0;
    int transparentBlockers = 0;
    /// The level's alternative start configurations; a level needs at least one.
    std::vector<std::shared_ptr<Match3GamefieldStartConfig>> startConfig;
    /// Raised once, before the first frame, with the chosen configuration's task key.
    engine::Event<const std::string&> ShowTask;

    const std::shared_ptr<Match3GamefieldModel>& GamefieldModel() const { return gamefieldModel; }
    const std::shared_ptr<Match3GamefieldStartConfig>& Config() const { return config; }

    /// Builds the model and starts the field. Called by a control of the scene, once, after the
    /// configuration was chosen.
    void BuildMatch3();

    void Start() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(gamefield); }
    const char* TypeName() const override { return "GamefieldBuilder"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    std::shared_ptr<Match3GamefieldModel> gamefieldModel;
    std::shared_ptr<Match3GamefieldStartConfig> config;
};

}  // namespace Tovrel::VantleMatch3Game
