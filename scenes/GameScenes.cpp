#include "scenes/GameScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "scenes/CatapultScene.h"
#include "scenes/CatchScene.h"
#include "scenes/ColorSortScene.h"
#include "scenes/DialogScenes.h"
#include "scenes/MapScene.h"
#include "scenes/Match3Scenes.h"
#include "scenes/StartScenes.h"
#include "shell/SceneNames.h"

// Build order of the game's scenes; the position in this list is the build index.
//
//    0  "ChangeLanguage"             language choice; holds the persistent objects
//    1  "MapScene"                   the map (the match-3 scenes' own exit loads index 1)
//    2  "StartScreen"                title screen with the spoken greeting
//    3  "PreloaderScene"             preloader: the map, or the opening scene for a new player
//    4  "FirstCutScene"              opening dialog
//    5… the other dialog scenes, in the order the story meets them
//    then "Match3Game", "Match3Game_Level_2" … "Match3Game_Level_5",
//         "WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene"
//
// A scene enters the list once its builder exists; until then loading it logs that it is not
// in the build list. The list keeps this relative order, so the indices above hold once every
// scene is in.

void RegisterGameScenes() {
    std::vector<std::pair<std::string, engine::SceneManager::Builder>> build;
    build.emplace_back(SceneNames::CHANGE_LANGUAGE, BuildChangeLanguageScene);
    build.emplace_back(SceneNames::MAP, BuildMapScene);
    build.emplace_back(SceneNames::START_SCREEN, BuildStartScreenScene);
    build.emplace_back(SceneNames::PRELOADER, BuildPreloaderScene);
    build.emplace_back(SceneNames::FIRST_CUT_SCENE, BuildFirstCutScene);
    RegisterDialogScenes(build);
    // The games go here, in the order above.
    RegisterMatch3Scenes(build);
    build.emplace_back(SceneNames::WATER_COLOR_SORT_PUZZLE, BuildColorSortScene);
    build.emplace_back(SceneNames::CATAPULT, BuildCatapultScene);
    build.emplace_back(SceneNames::ARCANOID, BuildCatchScene);
    engine::SceneManager::SetBuildList(std::move(build));
}
