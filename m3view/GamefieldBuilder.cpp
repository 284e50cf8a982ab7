/*
 * Runs the opening of a level in two stages joined by the chosen configuration. Start draws that
 * configuration, lets the field show the level in advance and raises the task text; BuildMatch3
 * later makes the model from the same configuration and hands it to the field. With no
 * configuration, both log an error and stop.
 */
#include "m3view/GamefieldBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Tovrel::VantleMatch3Game {

void GamefieldBuilder::Start() {
    if (!startConfig.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(startConfig.size()));
        config = startConfig[static_cast<std::size_t>(index)];
    }
    if (!config) {
        engine::Log::Error("GamefieldBuilder: the level has no start configuration");
        return;
    }
    if (gamefield) {
        std::vector<VantleM3::Models::GamefieldElement*> pieces;
        if (generator)
            pieces = Match3GamefieldModel::StartLayoutAhead(*generator, *config, supertiles);
        // Without a generator the field is shown as 0 × 0 with no pieces, but the targets are
        // still passed on.
        const int cols = generator ? generator->Cols() : 0;
        const int rows = generator ? generator->Rows() : 0;
        gamefield->ShowLevelAhead(config->targets, cols, rows, pieces);
    }
    // Raised last, once the field behind the task text has been laid out.
    if (ShowTask.HasSubscribers())
        ShowTask.Raise(config->startTextKey);
}

void GamefieldBuilder::BuildMatch3() {
    // Without a configuration there are no targets to start with; the level stays unstarted.
    if (!config) {
        engine::Log::Error("GamefieldBuilder: no start configuration was chosen");
        return;
    }
    gamefieldModel =
        std::make_shared<Match3GamefieldModel>(generator, config, gamefieldMatchersList, supertiles,
                                               opaqueBlockers, belowDestroys, transparentBlockers);
    gamefield->StartMatch3Game(gamefieldModel, config->targets);
}

void GamefieldBuilder::Describe(engine::StateWriter& out) const {
    out.Field("startTextKey", config ? config->startTextKey : std::string());
    out.Field("built", gamefieldModel != nullptr);
}

}  // namespace Tovrel::VantleMatch3Game
