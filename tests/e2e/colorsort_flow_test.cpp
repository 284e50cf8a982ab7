// A returning player opens the river place on the map, solves the colour-sort puzzle by taps
// through the real executable, is paid and recorded, and goes on to the dialog that follows.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../colorsort/PourSolver.h"
#include "AppProcess.h"
#include "GameSession.h"
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

using nlohmann::json;

// Solves whatever puzzle the running game has set up instead of replaying a fixed list of moves.
// The bottles are read from the component dump, Colours turns their names into numbers, and
// pour_solver::Solve finds the pours, which are then played as pairs of taps. The whole row has to
// be read before the first tap, since the solution holds only for that starting position.
class Game : public e2e::GameSession {
  public:
    explicit Game(const std::string& dataDir) : GameSession(dataDir, {"--seed", "11"}) {}
};

// Turns a comma-separated list into indexes into names, keeping the order: "brown,gold,gold" gives
// 0, 3, 3. An empty list gives an empty vector, and a name not in the table is skipped.
std::vector<int> Colours(const std::string& list) {
    static const std::vector<std::string> names = {"brown", "silver", "yellow", "gold"};
    std::vector<int> out;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name)
                out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

}  // namespace

TEST(ColorSortFlow, APlayerSolvesTheRiverPuzzleIsPaidAndGoesOnToItsDialog) {
    const std::string dir = e2e::FolderWithSave("colorsort-flow", 300, 0, {"FirstCutScene"});

    Game game(dir);
    game.GoToMap();
    ASSERT_EQ(game.Scene(), "MapScene");
    game.Ask("frames 2");
    game.Ask("tapon ColorRiver");
    game.Ask("wait 1.5");
    ASSERT_EQ(game.Scene(), "WaterColorSortPuzzleScene");
    game.Ask("frames 2");
    EXPECT_TRUE(game.Active("HelpButton"));

    const json puzzle = game.Component("WaterColorSortPuzzle", "WaterColorSortPuzzleController");
    const int count = puzzle.value("bottles", 0);
    ASSERT_GE(count, 3);
    const int reward = puzzle.value("score", 0);
    pour_solver::Row row;
    for (int i = 1; i <= count; ++i) {
        const json bottle = game.Component("Bottle" + std::to_string(i), "Bottle");
        row.push_back(Colours(bottle.value("colors", "")));
        // Catches a colour name that Colours skipped: the row would then be shorter than the
        // number of coins the game reports.
        EXPECT_EQ(bottle.value("coins", -1), static_cast<int>(row.back().size()));
    }
    const auto pours = pour_solver::Solve(row);
    ASSERT_TRUE(pours.has_value());
    for (const auto& [from, to] : *pours) {
        // The puzzle must still be open before each pour, so it cannot end earlier than the
        // solver's last move.
        EXPECT_FALSE(game.Component("WaterColorSortPuzzle", "WaterColorSortPuzzleController")
                         .value("endGame", true));
        // The solver counts bottles from 0 and the objects are named from 1, so the pour (0, 2)
        // taps Bottle1 and then Bottle3.
        game.Ask("tapon Bottle" + std::to_string(from + 1));
        game.Ask("wait 0.15");
        game.Ask("tapon Bottle" + std::to_string(to + 1));
        game.Ask("wait 0.15");
    }
    game.Ask("wait 2.5");
    EXPECT_TRUE(game.Component("WaterColorSortPuzzle", "WaterColorSortPuzzleController")
                    .value("endGame", false));
    EXPECT_TRUE(game.Component("WinPopup", "WinPopup").value("visible", false));
    EXPECT_EQ(game.Component("Score", "Label").value("text", ""), std::to_string(reward));
    const json data = game.Component("MainController", "GameData");
    // The reward is the puzzle's own score, added to the 300 in the save: a score of 500 would
    // make 800.
    EXPECT_EQ(data.value("Money", 0), 300 + reward);
    EXPECT_EQ(data.value("SavingScenes", ""), "FirstCutScene,WaterColorSortPuzzleScene");
    EXPECT_EQ(game.Component("CoinCount", "Label").value("text", ""), std::to_string(300 + reward));

    game.Ask("tapon WinNextButton");
    game.Ask("wait 1.5");
    EXPECT_EQ(game.Scene(), "ColorSortCutScene");
    EXPECT_TRUE(game.Quit());

    const SaveData saved = e2e::SavedIn(dir);
    EXPECT_EQ(saved.Money, 300 + reward);
    EXPECT_TRUE(saved.SavingScenes->Contains("WaterColorSortPuzzleScene"));
}
