#include "sound/SceneMusic.h"

namespace {

// One piece a place, so an hour of play hears each game in its own tune. Neighbouring scenes
// that share a piece (the start screens, the dialogs one after another, the match-3 levels)
// carry it on without starting it again.
constexpr const char* kStart = "music_start";
constexpr const char* kMap = "music_map";
constexpr const char* kDialog = "music_dialog";
constexpr const char* kMatch3 = "music_match3";
constexpr const char* kColorSort = "music_colorsort";
constexpr const char* kCatapult = "music_catapult";
constexpr const char* kCatch = "music_catch";

constexpr const char* kPieces[] = {kStart, kMap, kDialog, kMatch3, kColorSort, kCatapult, kCatch};

struct Entry {
    std::string_view scene;
    const char* piece;
};

constexpr Entry kTable[] = {
    {"ChangeLanguage", kStart},      {"StartScreen", kStart},
    {"PreloaderScene", kStart},      {"MapScene", kMap},
    {"FirstCutScene", kDialog},      {"ColorSortCutScene", kDialog},
    {"CatapultCutScene", kDialog},   {"ArcanoidCutScene", kDialog},
    {"Match3CutScene", kDialog},     {"FinalCutScene", kDialog},
    {"Match3Game", kMatch3},         {"Match3Game_Level_2", kMatch3},
    {"Match3Game_Level_3", kMatch3}, {"Match3Game_Level_4", kMatch3},
    {"Match3Game_Level_5", kMatch3}, {"WaterColorSortPuzzleScene", kColorSort},
    {"CatapultScene", kCatapult},    {"ArcanoidScene", kCatch},
};

}  // namespace

const char* SceneMusic::PieceFor(std::string_view scene) {
    for (const Entry& entry : kTable) {
        if (entry.scene == scene)
            return entry.piece;
    }
    return nullptr;
}

std::span<const char* const> SceneMusic::Pieces() {
    return kPieces;
}
