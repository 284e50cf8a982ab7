#pragma once
// The game's flow in one table: every scene by name, in build order, with what the rest of the
// game needs to know of it: its kind, its place on the map, whether a win records it as
// completed, the scene that follows it, its help pages, its match-3 level and its music. The
// scene list, the map's places, the match-3 levels, the help button, the scenes' music and the
// controller all read it, so a
// new level or game is a row here (and its builder in scenes/GameScenes.cpp), not a hunt for
// switches. The again action reloads the active scene by its build index and the match-3 exit
// loads the map's, so the order of the rows matters.

#include <cstddef>
#include <string_view>

namespace SceneNames {

inline constexpr const char* CHANGE_LANGUAGE = "ChangeLanguage";
inline constexpr const char* MAP = "MapScene";
inline constexpr const char* START_SCREEN = "StartScreen";
inline constexpr const char* PRELOADER = "PreloaderScene";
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

enum class SceneKind {
    Start,   // the start sequence: no settings button, reached only in order
    Map,     // the hub
    Dialog,  // a voiced dialog, ending in its next scene
    Game,    // a game, ending in a win or loss popup
};

/// Not on the map.
inline constexpr int NO_PLACE = -1;

struct Flow {
    const char* name;
    SceneKind kind;
    /// Position among the map's places in opening order, or NO_PLACE.
    int place;
    /// A win records the scene as completed; the map opens places by their count, so a row
    /// that starts counting changes what old saves open.
    bool counts;
    /// The dialog's end, the win popup's next action or the start sequence's next step;
    /// nullptr where the code decides (the preloader) or there is none.
    const char* next;
    /// Name of the help pages the help button shows here; nullptr hides the button.
    const char* help;
    /// Match-3 level number (1 up), 0 for any other scene.
    int level;
    /// The piece of music the scene plays (built from assets/music/ as <music>.ogg).
    /// Neighbouring scenes that share a piece carry it on without starting it again.
    const char* music;
};

// One piece a place, so an hour of play hears each game in its own tune: the start screens,
// the dialogs one after another and the match-3 levels each share one.
inline constexpr const char* MUSIC_START = "music_start";
inline constexpr const char* MUSIC_MAP = "music_map";
inline constexpr const char* MUSIC_DIALOG = "music_dialog";
inline constexpr const char* MUSIC_MATCH3 = "music_match3";
inline constexpr const char* MUSIC_COLOR_SORT = "music_colorsort";
inline constexpr const char* MUSIC_CATAPULT = "music_catapult";
inline constexpr const char* MUSIC_CATCH = "music_catch";

/// In build order: a row's position is its build index; index 0 holds the persistent objects.
/// The five match-3 levels share the first level's help pages. Every dialog returns to the map.
inline constexpr Flow FLOW[] = {
    {CHANGE_LANGUAGE, SceneKind::Start, NO_PLACE, false, START_SCREEN, nullptr, 0, MUSIC_START},
    {MAP, SceneKind::Map, NO_PLACE, false, nullptr, MAP, 0, MUSIC_MAP},
    {START_SCREEN, SceneKind::Start, NO_PLACE, false, PRELOADER, nullptr, 0, MUSIC_START},
    {PRELOADER, SceneKind::Start, NO_PLACE, false, nullptr, nullptr, 0, MUSIC_START},
    {FIRST_CUT_SCENE, SceneKind::Dialog, NO_PLACE, false, MAP, FIRST_CUT_SCENE, 0, MUSIC_DIALOG},
    {COLOR_SORT_CUT_SCENE, SceneKind::Dialog, NO_PLACE, false, MAP, COLOR_SORT_CUT_SCENE, 0,
     MUSIC_DIALOG},
    {CATAPULT_CUT_SCENE, SceneKind::Dialog, NO_PLACE, false, MAP, CATAPULT_CUT_SCENE, 0,
     MUSIC_DIALOG},
    {ARCANOID_CUT_SCENE, SceneKind::Dialog, NO_PLACE, false, MAP, ARCANOID_CUT_SCENE, 0,
     MUSIC_DIALOG},
    {MATCH3_CUT_SCENE, SceneKind::Dialog, NO_PLACE, false, MAP, MATCH3_CUT_SCENE, 0, MUSIC_DIALOG},
    {FINAL_CUT_SCENE, SceneKind::Dialog, NO_PLACE, false, MAP, FINAL_CUT_SCENE, 0, MUSIC_DIALOG},
    {MATCH3_GAME_LEVEL_1, SceneKind::Game, 3, false, MATCH3_GAME_LEVEL_2, MATCH3_GAME_LEVEL_1, 1,
     MUSIC_MATCH3},
    {MATCH3_GAME_LEVEL_2, SceneKind::Game, NO_PLACE, false, MATCH3_GAME_LEVEL_3,
     MATCH3_GAME_LEVEL_1, 2, MUSIC_MATCH3},
    {MATCH3_GAME_LEVEL_3, SceneKind::Game, NO_PLACE, false, MATCH3_GAME_LEVEL_4,
     MATCH3_GAME_LEVEL_1, 3, MUSIC_MATCH3},
    {MATCH3_GAME_LEVEL_4, SceneKind::Game, NO_PLACE, true, MATCH3_CUT_SCENE, MATCH3_GAME_LEVEL_1, 4,
     MUSIC_MATCH3},
    {MATCH3_GAME_LEVEL_5, SceneKind::Game, 4, true, FINAL_CUT_SCENE, MATCH3_GAME_LEVEL_1, 5,
     MUSIC_MATCH3},
    {WATER_COLOR_SORT_PUZZLE, SceneKind::Game, 0, true, COLOR_SORT_CUT_SCENE,
     WATER_COLOR_SORT_PUZZLE, 0, MUSIC_COLOR_SORT},
    {CATAPULT, SceneKind::Game, 1, true, CATAPULT_CUT_SCENE, CATAPULT, 0, MUSIC_CATAPULT},
    {ARCANOID, SceneKind::Game, 2, true, ARCANOID_CUT_SCENE, ARCANOID, 0, MUSIC_CATCH},
};

inline constexpr std::size_t SCENE_COUNT = std::size(FLOW);

/// The build index of `name`, or -1 for a name that is not in the table.
constexpr int BuildIndex(std::string_view name) {
    for (std::size_t i = 0; i < SCENE_COUNT; ++i) {
        if (name == FLOW[i].name)
            return static_cast<int>(i);
    }
    return -1;
}

/// The row of `name`, or nullptr for a scene the table does not know.
constexpr const Flow* Find(std::string_view name) {
    const int index = BuildIndex(name);
    return index < 0 ? nullptr : &FLOW[static_cast<std::size_t>(index)];
}

/// The row of match-3 level `level`, or -1 for a level there is not.
constexpr int Match3LevelIndex(int level) {
    for (std::size_t i = 0; i < SCENE_COUNT; ++i) {
        if (level > 0 && FLOW[i].level == level)
            return static_cast<int>(i);
    }
    return -1;
}

/// The scene of match-3 level `level`, or nullptr for a level there is not.
constexpr const char* Match3Level(int level) {
    const int index = Match3LevelIndex(level);
    return index < 0 ? nullptr : FLOW[static_cast<std::size_t>(index)].name;
}

/// The number of places on the map.
constexpr int PlaceCount() {
    int count = 0;
    for (const Flow& row : FLOW)
        count += row.place != NO_PLACE ? 1 : 0;
    return count;
}

/// The row of map place `place` (in opening order), or -1.
constexpr int PlaceIndex(int place) {
    for (std::size_t i = 0; i < SCENE_COUNT; ++i) {
        if (place != NO_PLACE && FLOW[i].place == place)
            return static_cast<int>(i);
    }
    return -1;
}

/// The scene of map place `place` (in opening order), or nullptr.
constexpr const Flow* AtPlace(int place) {
    const int index = PlaceIndex(place);
    return index < 0 ? nullptr : &FLOW[static_cast<std::size_t>(index)];
}

inline constexpr int MAP_BUILD_INDEX = BuildIndex(MAP);

// The rules the rest of the game takes for granted, checked where the table is written.
constexpr bool RowsAreSound() {
    for (std::size_t i = 0; i < SCENE_COUNT; ++i) {
        const Flow& row = FLOW[i];
        if (BuildIndex(row.name) != static_cast<int>(i))
            return false;  // a name twice
        if (row.next != nullptr && BuildIndex(row.next) < 0)
            return false;
        if (row.music == nullptr)
            return false;  // every scene has its music
        if (row.level > 0 &&
            (row.kind != SceneKind::Game || Match3LevelIndex(row.level) != static_cast<int>(i)))
            return false;  // a level twice, or on a scene that is no game
    }
    for (int place = 0; place < PlaceCount(); ++place) {
        if (PlaceIndex(place) < 0)
            return false;  // places are numbered 0 up without a gap
    }
    return true;
}
static_assert(BuildIndex(CHANGE_LANGUAGE) == 0, "the first scene holds the persistent objects");
static_assert(RowsAreSound(),
              "each scene once with its music, next scenes known, levels and places unique");

}  // namespace SceneNames
