// A player with three games won opens the stone meadow on the map and plays the first match-3
// level through the real executable: reads the task, swaps elements until the targets are
// met, is paid the score, and goes on to the second level from the win popup.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "GameSession.h"
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

using nlohmann::json;

constexpr int kSide = 8;
// Type numbers that never join a match: the type supertile and the two complications.
constexpr int kTypeSupertile = 10;

class Game : public e2e::GameSession {
  public:
    explicit Game(const std::string& dataDir) : GameSession(dataDir, {"--seed", "5"}) {}
};

struct Board {
    std::array<int, kSide * kSide> type{};
    std::vector<int> wanted;  // element types of the targets still open
    int moves = 0;
    bool playing = false;
};

Board ReadBoard(Game& game) {
    Board board;
    const json fieldObject = game.Object("Gamefield");
    const json field = Game::ComponentOf(fieldObject, "Gamefield");
    board.moves = field.value("moves", 0);
    board.playing = field.value("playing", true);
    for (const json& child : fieldObject.value("children", json::array())) {
        const std::string name = child.value("name", "");
        if (name.rfind("Cell_", 0) != 0)
            continue;
        const int index = std::stoi(name.substr(5));
        board.type.at(static_cast<std::size_t>(index)) =
            Game::ComponentOf(child, "GamefieldCell").value("elementType", 0);
    }
    return board;
}

// Waits until the field's animation has ended.
void Settle(Game& game) {
    for (int wait = 0; wait < 60; ++wait) {
        game.Ask("wait 0.25");
        if (!game.Component("Gamefield", "Gamefield").value("playing", true))
            return;
    }
    ADD_FAILURE() << "the field keeps playing";
}

bool Plain(int type) {
    return type >= 1 && type <= 5;
}

// What a swap of cells a and b would remove, weighted towards the wanted types.
int Worth(const Board& board, const std::vector<int>& wanted, int a, int b) {
    std::array<int, kSide* kSide> t = board.type;
    const auto want = [&](int type) {
        return std::find(wanted.begin(), wanted.end(), type) != wanted.end();
    };
    // A type supertile fires at the other element's type: all of them go.
    if (t[a] == kTypeSupertile || t[b] == kTypeSupertile) {
        const int other = t[a] == kTypeSupertile ? t[b] : t[a];
        if (!Plain(other))
            return 0;
        const int n = static_cast<int>(std::count(t.begin(), t.end(), other));
        return n * (want(other) ? 10 : 1) * kSide;
    }
    std::swap(t[a], t[b]);
    std::array<bool, kSide * kSide> hit{};
    for (int row = 0; row < kSide; ++row) {
        for (int col = 0; col < kSide; ++col) {
            const int i = col + row * kSide;
            if (!Plain(t[i]))
                continue;
            if (col + 2 < kSide && t[i + 1] == t[i] && t[i + 2] == t[i])
                hit[i] = hit[i + 1] = hit[i + 2] = true;
            if (row + 2 < kSide && t[i + kSide] == t[i] && t[i + 2 * kSide] == t[i])
                hit[i] = hit[i + kSide] = hit[i + 2 * kSide] = true;
        }
    }
    int worth = 0;
    int lowest = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
        if (hit[i]) {
            worth += want(t[i]) ? 10 : 1;
            lowest = std::max(lowest, i / kSide);
        }
    }
    // Between equal swaps, the lower one: more falls after it, more chance of a cascade.
    return worth == 0 ? 0 : worth * kSide + lowest;
}

}  // namespace

TEST(Match3Flow, APlayerWinsTheFirstLevelIsPaidAndGoesOnToTheSecond) {
    const std::string dir = e2e::FolderWithSave(
        "match3-flow", 100, 0, {"WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene"});

    Game game(dir);
    game.GoToMap();
    ASSERT_EQ(game.Scene(), "MapScene");
    game.Ask("wait 1");
    game.Ask("tapon StoneMeadow");
    game.Ask("frames 2");
    ASSERT_EQ(game.Scene(), "Match3Game");

    // The task first; the field fills once the player has read it.
    EXPECT_EQ(game.Component("TaskText", "GlyphLocalization").value("LocalizationKey", ""),
              "match3_task_level_1");
    EXPECT_TRUE(game.Component("MainController", "MainController").is_object());
    game.Ask("tapon TaskOkButton");
    Settle(game);
    Board board = ReadBoard(game);
    ASSERT_EQ(board.moves, 20);
    EXPECT_EQ(game.Component("MovesCount", "Label").value("text", ""), "20");

    const json builder = game.Component("GamefieldBuilder", "GamefieldBuilder");
    EXPECT_TRUE(builder.value("built", false));

    bool won = false;
    for (int turn = 0; turn < 25 && !won; ++turn) {
        const json field = game.Component("Gamefield", "Gamefield");
        std::vector<int> wanted;
        const int targets = field.value("targets", 0);
        for (int t = 1; t <= targets; ++t) {
            const std::string n = std::to_string(t);
            // Element targets (type 0) name the element type in their data.
            if (field.value("target" + n, 0) > 0 && field.value("targetType" + n, -1) == 0)
                wanted.push_back(field.value("targetData" + n, 0));
        }
        board = ReadBoard(game);
        ASSERT_FALSE(board.playing);
        if (board.moves <= 0)
            break;
        int bestA = -1;
        int bestB = -1;
        int best = 0;
        for (int i = 0; i < kSide * kSide; ++i) {
            for (int j : {i + 1, i + kSide}) {
                if (j >= kSide * kSide || (j == i + 1 && (i % kSide) == kSide - 1))
                    continue;
                const int worth = Worth(board, wanted, i, j);
                if (worth > best) {
                    best = worth;
                    bestA = i;
                    bestB = j;
                }
            }
        }
        ASSERT_GT(best, 0) << "the field rests with a possible swap";
        game.Ask("tapon Cell_" + std::to_string(bestA));
        game.Ask("tapon Cell_" + std::to_string(bestB));
        Settle(game);
        won = game.Component("WinPopup", "WinPopup").value("visible", false);
    }
    ASSERT_TRUE(won) << "the level was not won in its moves";

    const json field = game.Component("Gamefield", "Gamefield");
    const int score = field.value("score", 0);
    EXPECT_GT(score, 0);
    EXPECT_EQ(game.Component("MainController", "GameData").value("Money", 0), 100 + score);

    game.Ask("tapon WinNextButton");
    game.Ask("wait 1.5");
    EXPECT_EQ(game.Scene(), "Match3Game_Level_2");
    EXPECT_TRUE(game.Quit());

    const SaveData saved = e2e::SavedIn(dir);
    EXPECT_EQ(saved.Money, 100 + score);
    // The first level opens nothing new on the map.
    EXPECT_EQ(saved.SavingScenes->Count(), 3);
}
