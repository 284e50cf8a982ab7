#pragma once
// The dialog scenes of the story. Each game scene names the one that follows it in its
// NextLoadingScene: colour sort, catapult and catch lead to their dialog; the match-3 levels
// lead on to one another, level 4 to the match-3 dialog and level 5 to the final one. Every
// dialog returns to the map.

namespace DialogSceneNames {

inline constexpr const char* FIRST_CUT_SCENE = "FirstCutScene";
inline constexpr const char* COLOR_SORT_CUT_SCENE = "ColorSortCutScene";
inline constexpr const char* CATAPULT_CUT_SCENE = "CatapultCutScene";
inline constexpr const char* ARCANOID_CUT_SCENE = "ArcanoidCutScene";
inline constexpr const char* MATCH3_CUT_SCENE = "Match3CutScene";
inline constexpr const char* FINAL_CUT_SCENE = "FinalCutScene";

}  // namespace DialogSceneNames
