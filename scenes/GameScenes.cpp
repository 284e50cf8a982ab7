#include "scenes/GameScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "scenes/CatapultScene.h"
#include "scenes/CatchScene.h"
#include "scenes/ColorSortScene.h"
#include "scenes/DialogScenes.h"
#include "scenes/MapScene.h"
#include "scenes/Match3Scenes.h"
#include "scenes/StartScenes.h"
#include "shell/SceneNames.h"

namespace {

using BuildList = std::vector<std::pair<std::string, engine::SceneManager::Builder>>;

// The builders in the order of the flow table (shell/SceneNames.h), so a scene's build index is
// its row there. A builder of a scene the table lacks would have no index: it is reported and
// left out.
BuildList InBuildOrder(BuildList builders) {
    BuildList ordered;
    for (const SceneNames::Flow& row : SceneNames::FLOW) {
        for (auto& entry : builders) {
            if (entry.second && entry.first == row.name) {
                ordered.push_back(std::move(entry));
                entry.second = nullptr;
                break;
            }
        }
    }
    for (const auto& entry : builders) {
        if (entry.second)
            engine::Log::Error("RegisterGameScenes: '" + entry.first +
                               "' is not in the scene table (shell/SceneNames.h)");
    }
    return ordered;
}

}  // namespace

void RegisterGameScenes() {
    BuildList build;
    build.emplace_back(SceneNames::CHANGE_LANGUAGE, BuildChangeLanguageScene);
    build.emplace_back(SceneNames::MAP, BuildMapScene);
    build.emplace_back(SceneNames::START_SCREEN, BuildStartScreenScene);
    build.emplace_back(SceneNames::PRELOADER, BuildPreloaderScene);
    build.emplace_back(SceneNames::FIRST_CUT_SCENE, BuildFirstCutScene);
    RegisterDialogScenes(build);
    RegisterMatch3Scenes(build);
    build.emplace_back(SceneNames::WATER_COLOR_SORT_PUZZLE, BuildColorSortScene);
    build.emplace_back(SceneNames::CATAPULT, BuildCatapultScene);
    build.emplace_back(SceneNames::ARCANOID, BuildCatchScene);
    engine::SceneManager::SetBuildList(InBuildOrder(std::move(build)));
}
