#pragma once
// The map: places open one after another by the number of completed scenes. The places done
// and the next one are open (the next one flashes); the ones beyond are locked under clouds.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "shell/SceneNames.h"

namespace engine {
class AudioClip;
}

class MapController : public engine::ComponentT<MapController> {
  public:
    struct ProgressLevel {
        engine::Ref<engine::Button> Button;  // carries an animator with a "Flash" trigger
        std::vector<engine::Ref<engine::GameObject>> Clouds;
    };

    std::vector<ProgressLevel> progress;  // in opening order
    engine::AudioClip* buttonSound = nullptr;

    /// Joins the settings pause: under the popup the map takes no clicks.
    void Awake() override;
    void Start() override;

    /// A place's button: a match-3 level starts directly, any other scene with the animated
    /// switch.
    void OpenPlace(const SceneNames::Flow& place);
    void OnPlaceClick(const std::string& sceneName);
    void OnMatch3Click(int level);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "MapController"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    /// The place buttons' listeners are not moments the engine withholds: they ask.
    bool Paused() const;
};
