// The colour-sort scene as shipped: its layouts, the row it opens with, and a whole game played
// by taps to the win. Also how a broken layout file is reported.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ColorSortFixture.h"
#include "PourSolver.h"
#include "engine/core/World.h"
#include "engine/io/AssetError.h"
#include "shell/GameData.h"
#include "shell/NextLoadingScene.h"

namespace colorsort_test {
namespace {

// Turns colours into the plain numbers the solver works on. The order is kept, so the back of each
// stack is still its top coin, which is where the solver pours from.
pour_solver::Row ToRow(const std::vector<Stack>& stacks) {
    pour_solver::Row row;
    for (const Stack& s : stacks) {
        std::vector<int> b;
        for (CoinColor c : s)
            b.push_back(static_cast<int>(c));
        row.push_back(b);
    }
    return row;
}

// Takes the first AmountBottles() entries, as the controller does, because a layout may list more
// bottles than it uses. With fewer listed, at() would throw instead of reading past the end.
std::vector<Stack> RowOf(const WaterColorSortPuzzleConfig& config) {
    std::vector<Stack> row;
    for (int i = 0; i < config.AmountBottles(); ++i)
        row.push_back(config.Bottles().at(static_cast<std::size_t>(i)).coins);
    return row;
}

using SceneTest = ColorSortTest;

TEST_F(SceneTest, EveryShippedLayoutLoadsAndCanBeSolved) {
    const auto& levels = Puzzle()->levels;
    ASSERT_GE(levels.size(), 2u) << "with one layout there would be no choice at all";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("layout " + std::to_string(i + 1));
        const std::vector<Stack> row = RowOf(levels[i]);
        int coins = 0;
        for (const Stack& s : row) {
            EXPECT_LE(s.size(), 4u);
            coins += static_cast<int>(s.size());
        }
        // The sum alone would let three golds and one silver pass, as 4 % 4 is 0. The solver below
        // turns such a row down, since it needs four coins of one colour in each filled bottle.
        EXPECT_EQ(coins % 4, 0) << "every colour fills whole bottles";
        // The solver's test also counts a row without coins as solved, so an empty layout fails
        // here too.
        EXPECT_FALSE(pour_solver::Solved(ToRow(row))) << "a layout is not solved from the start";
        EXPECT_TRUE(pour_solver::Solve(ToRow(row)).has_value());
    }
}

TEST_F(SceneTest, TheSceneOpensWithADrawnLayoutAndNamesTheDialogThatFollows) {
    const auto& levels = Puzzle()->levels;
    std::vector<Stack> shown;
    for (const auto& b : Puzzle()->bottles)
        shown.push_back(b->colors);
    bool fromAPlayedLayout = false;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        fromAPlayedLayout = fromAPlayedLayout || shown == RowOf(levels[i]);
    EXPECT_TRUE(fromAPlayedLayout);
    // The score is what a win pays, so at 0 the player would get nothing.
    EXPECT_GT(Puzzle()->score, 0);
    const auto* next = engine::FindObjectOfType<NextLoadingScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->NameNextScene(), "ColorSortCutScene");
}

TEST_F(SceneTest, APlayerSolvesTheOpeningRowByTapsAndIsPaidOnce) {
    std::vector<Stack> start;
    for (const auto& b : Puzzle()->bottles)
        start.push_back(b->colors);
    // The search is breadth first and returns a shortest list of pours. No shorter prefix of it
    // can solve the row, which is why the loop may insist that the game is still open before each
    // pour.
    const auto pours = pour_solver::Solve(ToRow(start));
    ASSERT_TRUE(pours.has_value());
    const int before = GameData::Instance()->Money();
    for (std::size_t i = 0; i < pours->size(); ++i) {
        // Taps may follow each other while coins still fly; only the bottles must have
        // settled from their lift.
        ASSERT_FALSE(Puzzle()->endGame) << "won before the last pour";
        ASSERT_TRUE(engine::ScriptedPointer::TapOn(At((*pours)[i].first)->gameObject()));
        // The lift takes 0.1 s, so the giver hangs still before the receiver is tapped.
        engine::NullBackend::RunSeconds(0.15f);
        ASSERT_TRUE(engine::ScriptedPointer::TapOn(At((*pours)[i].second)->gameObject()));
        engine::NullBackend::RunSeconds(0.15f);
    }
    // The last coins are still in the air when the loop ends; the win comes after they have
    // landed.
    Seconds(2.5f);
    EXPECT_TRUE(Puzzle()->IsGameOver());
    EXPECT_TRUE(Puzzle()->endGame);
    EXPECT_TRUE(WinShown());
    // An exact sum, so a reward paid twice would fail as well as one not paid.
    EXPECT_EQ(GameData::Instance()->Money(), before + Puzzle()->score);
    EXPECT_TRUE(GameData::Instance()->SavingScenes->Contains("WaterColorSortPuzzleScene"));
}

// Uses no fixture: FromFile reads a path directly and needs no scene.
TEST(ColorSortLayoutFile, ABrokenLayoutNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // In turn: the amount is missing; two bottles are promised but one is listed; "green" is no
    // known colour; five coins exceed the four a bottle holds; the coins are a string and not a
    // list. The expected field counts from zero, so the second coin of the first bottle is
    // bottles[0].coins[1].
    const Case cases[] = {
        {R"({"bottles": []})", "amountBottles"},
        {R"({"amountBottles": 2, "bottles": [{"coins": []}]})", "bottles"},
        {R"({"amountBottles": 1, "bottles": [{"coins": ["gold", "green"]}]})",
         "bottles[0].coins[1]"},
        {R"({"amountBottles": 1, "bottles": [{"coins": ["gold","gold","gold","gold","gold"]}]})",
         "bottles[0].coins"},
        {R"({"amountBottles": 1, "bottles": [{"coins": "gold"}]})", "bottles[0].coins"},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tovrel-colorsort-layout.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before FromFile opens it.
        std::ofstream(file) << c.text;
        try {
            WaterColorSortPuzzleConfig::FromFile(file.string());
            // Reached when no error was thrown, which is a failure for these texts.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    std::ofstream(file) << R"({"amountBottles": 2,
        "bottles": [{"coins": ["brown", "silver", "yellow", "gold"]}, {"coins": []}, {"coins": ["gold"]}]})";
    const WaterColorSortPuzzleConfig ok = WaterColorSortPuzzleConfig::FromFile(file.string());
    // Three bottles are listed and two are used: the amount stays 2, and the third is kept in the
    // list without being an error.
    EXPECT_EQ(ok.AmountBottles(), 2);
    ASSERT_EQ(ok.Bottles().size(), 3u);
    EXPECT_EQ(ok.Bottles()[0].coins, (Stack{B, S, Y, G}));
    EXPECT_TRUE(ok.Bottles()[1].coins.empty());
    std::filesystem::remove(file);
}

// A phone turned mid-game: the row spreads over the new width, but only once nothing moves, so
// a lifting bottle or a coin in the air keeps its course; a lifted bottle stays lifted.
TEST_F(SceneTest, TurningTheScreenUprightStandsTheRowInTwoOnceNothingMoves) {
    auto& row = Puzzle()->bottles;
    ASSERT_EQ(row.size(), 5u);
    const float wide = HalfWidth();
    // Each bottle's x as a share of the half width. The shares are compared again at the end, when
    // the screen is wide once more.
    std::vector<float> shares;
    for (const auto& b : row)
        shares.push_back(b->gameObject()->Position().x / wide);
    const float restY = At(0)->gameObject()->Position().y;

    Puzzle()->OnBottleClick(At(0));  // lifts it
    // Taken while the bottle is on its way up; one frame after the turn it must still stand at
    // this x.
    const float liftingX = At(0)->gameObject()->Position().x;
    backend->Resize({720.0f, 1280.0f});
    Frames(1);
    const float narrow = HalfWidth();
    // Makes sure that the view really shrank, as otherwise the old places could pass for the new
    // ones.
    ASSERT_LT(narrow, wide * 0.8f);
    EXPECT_FLOAT_EQ(At(0)->gameObject()->Position().x, liftingX) << "moved while lifting";

    Seconds(0.5f);
    // Three above, two below, each row evenly spread and in the view, apart from each other.
    const float rise = Puzzle()->uprightRowRise;
    ASSERT_GT(rise, 0.0f);
    // Shares of the new half width. Bottles 0 to 2 form the upper row and 3 and 4 the lower one;
    // both rows step by 2/3, so the lower bottles stand midway between the upper ones.
    const float xs[] = {-2.0f / 3, 0.0f, 2.0f / 3, -1.0f / 3, 1.0f / 3};
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vector3 at = row[i]->gameObject()->Position();
        EXPECT_NEAR(at.x, xs[i] * narrow, 1e-4f);
        // Leaves 0.7 on either side of the bottle's centre inside the view.
        EXPECT_LT(std::abs(at.x) + 0.7f, narrow) << "outside the upright view";
        // Bottle 0 is still lifted, so its height is checked on its own after the loop.
        if (i > 0) {
            EXPECT_NEAR(at.y, restY + (i < 3 ? rise : 0.0f), 1e-4f);
        }
    }
    // A lifted bottle hangs 0.6 above its rest, so it must be more than 0.5 above the upper row.
    EXPECT_GT(At(0)->gameObject()->Position().y, restY + rise + 0.5f)
        << "the lifted bottle came down";
    // Put down again, it rests on its upper row.
    Puzzle()->DeselectBottle();
    Seconds(0.5f);
    EXPECT_NEAR(At(0)->gameObject()->Position().y, restY + rise, 1e-4f);

    backend->Resize({1280.0f, 720.0f});
    Seconds(0.2f);
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Back on the wide screen the row is a single line again, at its first places and height,
        // bottle 0 included.
        EXPECT_NEAR(row[i]->gameObject()->Position().x, shares[i] * wide, 1e-4f) << i;
        EXPECT_NEAR(row[i]->gameObject()->Position().y, restY, 1e-4f) << i;
    }
}

}  // namespace
}  // namespace colorsort_test
