// The colour-sort game: row layouts, the level draw, taps into selections and pours, the win
// test, and the end of a solved puzzle (time stopped, scene recorded, reward paid, saved,
// win popup).

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ColorSortFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "popups/WinPopup.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "shell/save/BinarySaveSystem.h"

namespace colorsort_test {
namespace {

// Answers every integer draw with its lowest value and remembers the ranges asked for.
class RecordingRandom final : public engine::IRandomSource {
  public:
    // The vector is shared because Random::SetSource takes ownership of the source. The test keeps
    // its own pointer and can still read the ranges afterwards.
    explicit RecordingRandom(std::shared_ptr<std::vector<std::pair<int, int>>> asked)
        : asked_(std::move(asked)) {}
    int Range(int minInclusive, int maxExclusive) override {
        asked_->emplace_back(minInclusive, maxExclusive);
        return minInclusive;
    }
    // Float draws are answered but not recorded, so one entry in `asked` stands for one integer
    // draw.
    float Range(float minInclusive, float /*maxInclusive*/) override { return minInclusive; }

  private:
    std::shared_ptr<std::vector<std::pair<int, int>>> asked_;
};

// Gives each of the `amount` bottles a single gold coin. The length of the built row then tells
// which layout was drawn: Layout(4) shows up as four bottles.
WaterColorSortPuzzleConfig Layout(int amount) {
    return WaterColorSortPuzzleConfig(amount, std::vector<BottleConfig>(amount, BottleConfig{{G}}));
}

class ControllerTest : public ColorSortTest {
  protected:
    // An ASSERT in a void helper leaves just the helper, so a missed tap marks the test as failed
    // while the test body runs on.
    void Tap(int bottle) { ASSERT_TRUE(engine::ScriptedPointer::TapOn(At(bottle)->gameObject())); }
    // Copies the colours, so the result stays as it was when later pours change the bottles. The
    // last colour of a stack is the top coin, the one a pour takes first.
    std::vector<Stack> Row() const {
        std::vector<Stack> row;
        for (const auto& b : Puzzle()->bottles)
            row.push_back(b->colors);
        return row;
    }
};

// The step between bottles is w/10 + w/n, and index 2 stands at x = 0 whatever the length. Five
// bottles step by 0.3w and run from -0.6w to 0.6w, which is centred. Four step by 0.35w and run
// from -0.7w to 0.35w, and six run from about -0.53w to 0.8w.
TEST_F(ControllerTest, RowsStandByTheLayoutRuleAndOnlyARowOfFiveIsCentred) {
    const float w = HalfWidth();
    ASSERT_GT(w, 0.0f);
    Puzzle()->bottlesPositionsY = -1.25f;
    for (int n : {4, 5, 6}) {
        SCOPED_TRACE(std::to_string(n) + " bottles");
        BuildRow(std::vector<Stack>(static_cast<std::size_t>(n)));
        ASSERT_EQ(Puzzle()->bottles.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            engine::GameObject* go = At(i)->gameObject();
            EXPECT_EQ(go->Parent(), Puzzle()->gameObject());
            EXPECT_NEAR(go->Position().x, (w / 10 + w / n) * static_cast<float>(i - 2), 1e-4f);
            EXPECT_NEAR(go->Position().y, -1.25f, 1e-4f);
            EXPECT_NEAR(go->Position().z, 0.0f, 1e-4f);
        }
    }
}

TEST_F(ControllerTest, TheLevelIsDrawnFromEveryLayout) {
    struct Case {
        int layouts;
        int upperEnd;  // excluded
    };
    for (const Case& c : {Case{3, 3}, Case{2, 2}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.layouts) + " layouts");
        auto asked = std::make_shared<std::vector<std::pair<int, int>>>();
        engine::Random::SetSource(std::make_unique<RecordingRandom>(asked));
        Puzzle()->levels.clear();
        for (int i = 0; i < c.layouts; ++i)
            Puzzle()->levels.push_back(Layout(3 + i));
        Puzzle()->CreateAndFillBottles(c.layouts);
        ASSERT_EQ(asked->size(), 1u);
        EXPECT_EQ(asked->front(), std::make_pair(0, c.upperEnd));
        // The recorder answers with the lower end, 0, so Layout(3) is built however many layouts
        // there are.
        EXPECT_EQ(Puzzle()->bottles.size(), 3u);
    }
    // A drawn index picks its layout: the second of three, and the last one too.
    engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(std::vector<int>{1, 2}));
    Puzzle()->levels = {Layout(3), Layout(4), Layout(5)};
    // The argument 9 is larger than the number of layouts; the scripted draws 1 and 2 still land
    // on Layout(4) and Layout(5).
    Puzzle()->CreateAndFillBottles(9);
    EXPECT_EQ(Puzzle()->bottles.size(), 4u);
    Puzzle()->CreateAndFillBottles(9);
    EXPECT_EQ(Puzzle()->bottles.size(), 5u);
}

TEST_F(ControllerTest, ABuildFillsFromTheLayoutAndReplacesTheEarlierRow) {
    BuildRow({{B, G}, {S, S, S}, {}});
    // The list is copied because the next build replaces it. Its references turn false once their
    // bottles are destroyed, which is how the test sees that the old row is gone.
    std::vector<engine::Ref<Bottle>> old = Puzzle()->bottles;
    ASSERT_EQ(Row(), (std::vector<Stack>{{B, G}, {S, S, S}, {}}));
    for (const auto& b : old) {
        EXPECT_EQ(b->coins.size(), b->colors.size());
        EXPECT_EQ(b->OnBottleClick.Count(), 1u);
        EXPECT_EQ(b->OnCompleteMoving.Count(), 1u);
    }

    // Layouts may list more bottles than the row uses.
    BuildRow({{G, G, G, G}, {Y}, {B}}, 2);
    EXPECT_EQ(Row(), (std::vector<Stack>{{G, G, G, G}, {Y}}));
    for (const auto& b : old)
        EXPECT_FALSE(b) << "the earlier row is destroyed";
}

TEST_F(ControllerTest, TheEarlierRowIsUnsubscribedBeforeItGoes) {
    BuildRow({{G}, {}});
    // A plain pointer, read after the rebuild with no explicit frame in between. The test relies
    // on the old bottle still existing then, so that its handler counts can be looked at.
    Bottle* old = At(0);
    Puzzle()->levels = {Layout(2)};
    Puzzle()->CreateAndFillBottles(1);
    EXPECT_EQ(old->OnBottleClick.Count(), 0u);
    EXPECT_EQ(old->OnCompleteMoving.Count(), 0u);
}

TEST_F(ControllerTest, TheStandardRowIsFixedKeepsTheOldBottlesAndNeverEnds) {
    BuildRow({{B}});
    engine::Ref<Bottle> old = At(0);
    Puzzle()->CreateStandartLevel();
    ASSERT_EQ(Puzzle()->bottles.size(), 5u);
    EXPECT_EQ(Row(), (std::vector<Stack>{{G, G, G, G}, {G}, {S, S, S, S}, {S}, {}}));
    const float w = HalfWidth();
    for (int i = 0; i < 5; ++i) {
        // 0.3w is the layout rule's step for five bottles, w/10 + w/5.
        EXPECT_NEAR(At(i)->gameObject()->Position().x, 0.3f * w * static_cast<float>(i - 2), 1e-4f);
        // With no handler here, the end of a pour in this row does not lead the controller to the
        // win test.
        EXPECT_EQ(At(i)->OnCompleteMoving.Count(), 0u);
    }
    // One frame gives a pending destruction time to happen; without it the old bottle could look
    // alive although it was on its way out.
    Frames(1);
    ASSERT_TRUE(old) << "bottles of before are left standing";
    EXPECT_EQ(old->OnBottleClick.Count(), 1u);

    // Every pour of the practice row: no end is ever reported to the game.
    for (auto [from, to] : {std::pair{1, 4}, std::pair{3, 1}, std::pair{4, 3}}) {
        // Single coins go round: gold from 1 to 4, silver from 3 to 1, gold from 4 to 3. In the
        // end bottles 1 and 3 have swapped coins and 4 is empty again.
        Tap(from);
        Tap(to);
        // One coin takes about 1.5 s to land, so each pour has ended before the next begins.
        Seconds(1.8f);
    }
    EXPECT_EQ(Row(), (std::vector<Stack>{{G, G, G, G}, {S}, {S, S, S, S}, {G}, {}}));
    EXPECT_FALSE(Puzzle()->endGame);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ControllerTest, TappingTheSelectedBottleAgainLiftsAndLowersItOnly) {
    BuildRow({{G, G}, {}, {S}});
    Bottle* bottle = At(0);
    const float y = bottle->gameObject()->Position().y;
    Tap(0);
    // The lift takes 0.1 s, so after 0.2 s the bottle hangs at its full 0.6 above rest.
    Seconds(0.2f);
    EXPECT_EQ(Puzzle()->selectedBottle, bottle);
    EXPECT_NEAR(bottle->gameObject()->Position().y, y + 0.6f, 1e-4f);

    Tap(0);
    Seconds(0.2f);
    EXPECT_FALSE(Puzzle()->selectedBottle);
    EXPECT_NEAR(bottle->gameObject()->Position().y, y, 1e-4f);
    // The second tap sounds like the first, not like a pour: putting a bottle down is no pour.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"tap", "tap"}));
    EXPECT_EQ(Row(), (std::vector<Stack>{{G, G}, {}, {S}}));
}

TEST_F(ControllerTest, ASecondBottlePoursIntoItAndEndsTheSelection) {
    BuildRow({{S, G, G}, {G}, {}});
    Tap(0);
    Tap(1);
    // The colour lists change when the pour starts, well before the coins land. The two golds on
    // top join the gold in bottle 1 and the silver below them stays.
    EXPECT_EQ(Row(), (std::vector<Stack>{{S}, {G, G, G}, {}}));
    EXPECT_FALSE(Puzzle()->selectedBottle);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"tap", "pour"}));
    // Long enough for both coins to land and the end to be reported. One silver and three golds
    // fill no bottle, so the game goes on.
    Seconds(2.5f);
    EXPECT_FALSE(Puzzle()->endGame);
}

TEST_F(ControllerTest, AnEmptySelectionPoursNothingButStillSoundsAndEnds) {
    BuildRow({{}, {S, S}, {G}});
    Tap(0);
    Seconds(0.2f);
    Tap(1);
    EXPECT_EQ(Row(), (std::vector<Stack>{{}, {S, S}, {G}}));
    EXPECT_EQ(Effects(), (std::vector<std::string>{"tap", "pour"}));
    EXPECT_FALSE(Puzzle()->selectedBottle);
    Frames(2);
    EXPECT_FALSE(At(0)->sequence.IsActive()) << "the empty pour has completed";
}

TEST_F(ControllerTest, APourThatMovesNothingStillReportsItsEndToTheGame) {
    struct Case {
        const char* what;
        std::vector<Stack> row;
        int from, to;
        bool won;
    };
    // The unsolved rows block the pour for different reasons. The first has nothing to give; in
    // the second the colours match but the receiver already holds four coins; in the third there
    // is room, but gold would land on silver.
    const Case cases[] = {
        {"an empty selection", {{}, {S, S}, {G}}, 0, 1, false},
        {"a full receiver", {{G}, {G, G, G, G}, {S, S, S}}, 0, 1, false},
        {"a different top colour", {{B, G}, {S}, {}}, 0, 1, false},
        // Already sorted: the end report is what finds the win.
        {"a sorted row", {{G, G, G, G}, {}}, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildRow(c.row);
        // Held by a shared pointer because the handler stays on the bottle after this pass of the
        // loop has ended.
        auto reports = std::make_shared<int>(0);
        // The giver raises the report, so the counter is added there, beside the controller's own
        // handler.
        At(c.from)->OnCompleteMoving.Add([reports] { ++*reports; });
        Tap(c.from);
        Seconds(0.2f);  // the lift has ended
        Tap(c.to);
        Seconds(0.5f);
        EXPECT_EQ(Row(), c.row) << "nothing moved";
        EXPECT_EQ(*reports, 1);
        EXPECT_EQ(Puzzle()->endGame, c.won);
        EXPECT_EQ(WinShown(), c.won);
        // A win sets the time scale to 0; putting it back keeps whatever runs next from standing
        // still.
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(ControllerTest, TapsAreIgnoredDuringThePauseAndAfterTheWin) {
    BuildRow({{G, G, G}, {G}, {}});
    MainController::Instance()->IsPause = true;
    Tap(0);
    EXPECT_FALSE(Puzzle()->selectedBottle);
    EXPECT_TRUE(Effects().empty());
    // The pause goes off again so that in the second half `endGame` alone blocks the taps, on a
    // row that is not solved.
    MainController::Instance()->IsPause = false;

    Puzzle()->endGame = true;
    Tap(0);
    Tap(1);
    EXPECT_FALSE(Puzzle()->selectedBottle);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Row(), (std::vector<Stack>{{G, G, G}, {G}, {}}));
}

TEST_F(ControllerTest, TheWinTestWantsEveryFilledBottleFullAndOfOneColour) {
    struct Case {
        std::vector<Stack> row;
        bool won;
    };
    // An empty row and a row of empty bottles count as won, because no bottle breaks the rule. Of
    // the losing rows, {S, S, S} is of one colour but not full, {G, G, G, S} is full but mixed,
    // and four browns split one and three fill no bottle.
    const Case cases[] = {
        {{}, true},
        {{{}, {}}, true},
        {{{G, G, G, G}, {}, {S, S, S, S}}, true},
        {{{G, G, G, G}, {S, S, S}}, false},
        {{{G, G, G, S}, {}}, false},
        {{{B}, {B, B, B}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.size());
        BuildRow(c.row);
        EXPECT_EQ(Puzzle()->IsGameOver(), c.won);
    }
}

TEST_F(ControllerTest, SolvingThePuzzleStopsTimeRecordsPaysSavesAndShowsTheWin) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const std::string scene = SceneNames::WATER_COLOR_SORT_PUZZLE;
    // The second case starts with the scene already in the list and expects it to be there once,
    // not twice.
    const Case cases[] = {
        {"first win", {"MapScene"}, {"MapScene", scene}},
        {"already recorded", {scene}, {scene}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The win of the case before left the time scale at 0.
        engine::Time::SetTimeScale(1.0f);
        GameData* data = GameData::Instance();
        data->SavingScenes = std::make_shared<StringList>();
        for (const std::string& s : c.before)
            data->SavingScenes->Add(s);
        // Set before the handler is added, so `balances` holds just the payment: 250 + 1000 =
        // 1250, reported once.
        data->SetMoney(250);
        std::vector<int> balances;
        const engine::EventToken token =
            data->OnChangeCountMoney.Add([&balances](int v) { balances.push_back(v); });
        // Left true by an earlier win, the flag would make the controller ignore the taps below.
        Puzzle()->endGame = false;
        Puzzle()->score = 1000;
        // Hidden first, so that WinShown() further down speaks for this case's win and not for the
        // one before.
        MainController::Instance()->winPopup->Hide();
        BuildRow({{G, G, G}, {G}, {S, S, S, S}, {}});

        Tap(1);
        Tap(0);
        // The single coin lands after about 1.5 s; 1.4 s and then 0.2 s more look at the game on
        // either side of that moment.
        Seconds(1.4f);
        EXPECT_FALSE(Puzzle()->endGame) << "the check waits for the coins to land";
        Seconds(0.2f);
        EXPECT_TRUE(Puzzle()->endGame);
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_EQ(data->SavingScenes->Items(), c.after);
        EXPECT_EQ(data->Money(), 1250);
        EXPECT_EQ(balances, (std::vector<int>{1250}));
        // Loaded through a new BinarySaveSystem, so the values come from the save and not from
        // GameData in memory.
        const SaveData saved = BinarySaveSystem().Load();
        EXPECT_EQ(saved.Money, 1250);
        EXPECT_EQ(saved.SavingScenes->Items(), c.after);
        EXPECT_TRUE(WinShown());
        const std::vector<std::string> effects = Effects();
        // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a
        // huge unsigned number.
        ASSERT_GE(effects.size(), 2u);
        EXPECT_EQ(effects[effects.size() - 2], "win");
        EXPECT_EQ(effects.back(), "coin");
        // The handler refers to `balances`, which ends with this pass of the loop, while GameData
        // lives on.
        data->OnChangeCountMoney.Remove(token);

        // A second end report after the win changes nothing.
        Puzzle()->OnCompleteMoving();
        EXPECT_EQ(data->Money(), 1250);
    }
}

TEST_F(ControllerTest, TheWinPopupLeadsToTheColourSortDialog) {
    BuildRow({{G, G, G}, {G}});
    Tap(1);
    Tap(0);
    Seconds(1.6f);
    ASSERT_TRUE(WinShown());
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("WinNextButton"));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // This way out takes time, unlike the direct loads of the Again and Exit buttons, so the scene
    // is checked after 1.5 s.
    Seconds(1.5f);
    EXPECT_EQ(ActiveScene(), "ColorSortCutScene");
}

TEST_F(ControllerTest, AgainAndExitRestartTimeAndLoadTheirScenesDirectly) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{"AgainButton", SceneNames::WATER_COLOR_SORT_PUZZLE},
                          Case{"ExitButton", SceneNames::MAP}}) {
        SCOPED_TRACE(c.button);
        // Again comes back to the puzzle, but Exit leaves it; a case that follows such an exit
        // needs the scene loaded anew to find its button.
        if (ActiveScene() != SceneNames::WATER_COLOR_SORT_PUZZLE) {
            engine::SceneManager::LoadScene(SceneNames::WATER_COLOR_SORT_PUZZLE);
            Frames(2);
        }
        // Stopped time is what a win leaves behind; the tap on the button has to set it going
        // again.
        engine::Time::SetTimeScale(0.0f);
        ASSERT_TRUE(engine::ScriptedPointer::TapOn(c.button));
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(ActiveScene(), c.scene) << "a direct load, done by the end of the frame";
    }
}

TEST_F(ControllerTest, TheControllerUnsubscribesFromBottlesThatOutliveIt) {
    BuildRow({{G}, {S}});
    std::vector<engine::Ref<Bottle>> row = Puzzle()->bottles;
    // A built row hangs under the controller's object. Detached, the bottles no longer depend on
    // it and can outlive the controller.
    for (const auto& b : row)
        b->gameObject()->SetParent(nullptr);
    // Destroyed at once, so the handlers must be gone when the call returns, without a frame being
    // run.
    engine::DestroyImmediate(Puzzle());
    for (const auto& b : row) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->OnBottleClick.Count(), 0u);
        EXPECT_EQ(b->OnCompleteMoving.Count(), 0u);
    }
}

}  // namespace
}  // namespace colorsort_test
