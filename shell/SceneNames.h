#pragma once
// Every scene of the game, by name and build index, in one table: the code that loads a scene
// names it from here, and scenes/GameScenes.cpp builds the scene list in this order. The again
// action reloads the active scene by its build index and the match-3 exit loads the map's, so
// the order matters.

#include <cstddef>
#include <string_view>

namespace SceneNames {

inline constexpr const char* CHANGE_LANGUAGE = "ChangeLanguage";
inline constexpr const char* MAP = "MapScene";
inline constexpr const char* START_SCREEN = "StartScreen";
inline constexpr const char* PRELOADER = "PreloaderScene";
// The dialogs, in the order the story meets them. Each game scene names the one that follows
// it in its NextLoadingScene: colour sort, catapult and catch lead to their dialog; the match-3
// levels lead on to one another, level 4 to the match-3 dialog and level 5 to the final one.
// Every dialog returns to the map.
inline constexpr const char* FIRST_CUT_SCENE = "FirstCutScene";
inline constexpr const char* COLOR_SORT_CUT_SCENE = "ColorSortCutScene";
inline constexpr const char* CATAPULT_CUT_SCENE = "CatapultCutScene";
inline constexpr const char* ARCANOID_CUT_SCENE = "ArcanoidCutScene";
inline constexpr const char* MATCH3_CUT_SCENE = "Match3CutScene";
inline constexpr const char* FINAL_CUT_SCENE = "FinalCutScene";
inline constexpr const char* MATCH3_GAME_LEVEL_1 = "Match3Game";
inline constexpr const char* MATCH3_GAME_LEVEL_2 = "Match3Game_Level_2";
inline constexpr const char* MATCH3_GAME_LEVEL_3 = "Match3Game_Level_3";
inline constexpr const char* MATCH3_GAME_LEVEL_4 = "Match3Game_Level_4";
inline constexpr const char* MATCH3_GAME_LEVEL_5 = "Match3Game_Level_5";
inline constexpr const char* WATER_COLOR_SORT_PUZZLE = "WaterColorSortPuzzleScene";
inline constexpr const char* CATAPULT = "CatapultScene";
inline constexpr const char* ARCANOID = "ArcanoidScene";

/// The build order: a scene's position here is its build index. Index 0 holds the persistent
/// objects.
inline constexpr const char* BUILD_ORDER[] = {
    CHANGE_LANGUAGE,
    MAP,
    START_SCREEN,
    PRELOADER,
    FIRST_CUT_SCENE,
    COLOR_SORT_CUT_SCENE,
    CATAPULT_CUT_SCENE,
    ARCANOID_CUT_SCENE,
    MATCH3_CUT_SCENE,
    FINAL_CUT_SCENE,
    MATCH3_GAME_LEVEL_1,
    MATCH3_GAME_LEVEL_2,
    MATCH3_GAME_LEVEL_3,
    MATCH3_GAME_LEVEL_4,
    MATCH3_GAME_LEVEL_5,
    WATER_COLOR_SORT_PUZZLE,
    CATAPULT,
    ARCANOID,
};

/// The build index of `name`, or -1 for a name that is not in the table.
constexpr int BuildIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(BUILD_ORDER); ++i) {
        if (name == BUILD_ORDER[i])
            return static_cast<int>(i);
    }
    return -1;
}

inline constexpr int MAP_BUILD_INDEX = BuildIndex(MAP);
static_assert(BuildIndex(CHANGE_LANGUAGE) == 0, "the first scene holds the persistent objects");

}  // namespace SceneNames
