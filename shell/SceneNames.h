#pragma once
// The names of all scenes of the game, in one place for the code that loads them. Their order
// in the build (and so their build indices) is kept in scenes/GameScenes.cpp: index 0 is
// "ChangeLanguage" (it holds the persistent objects) and index 1 is "MapScene".

namespace SceneNames {

inline constexpr const char* CHANGE_LANGUAGE = "ChangeLanguage";
inline constexpr const char* MAP = "MapScene";
inline constexpr const char* START_SCREEN = "StartScreen";
inline constexpr const char* PRELOADER = "PreloaderScene";
inline constexpr const char* FIRST_CUT_SCENE = "FirstCutScene";
inline constexpr const char* MATCH3_GAME_LEVEL_1 = "Match3Game";
inline constexpr const char* MATCH3_GAME_LEVEL_2 = "Match3Game_Level_2";
inline constexpr const char* MATCH3_GAME_LEVEL_3 = "Match3Game_Level_3";
inline constexpr const char* MATCH3_GAME_LEVEL_4 = "Match3Game_Level_4";
inline constexpr const char* MATCH3_GAME_LEVEL_5 = "Match3Game_Level_5";
inline constexpr const char* WATER_COLOR_SORT_PUZZLE = "WaterColorSortPuzzleScene";
inline constexpr const char* CATAPULT = "CatapultScene";
inline constexpr const char* ARCANOID = "ArcanoidScene";

}  // namespace SceneNames
