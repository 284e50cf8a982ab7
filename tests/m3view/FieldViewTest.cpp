// The playing field: cells, the first fill's animation, the queue played in runs, taps, swaps
// with and without a match, the idle hint, and the hold on the field's tweens.

#include <algorithm>
#include <cmath>

#include "ViewFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "m3core/Exceptions.h"

namespace m3viewtest {
namespace {

using Tovrel::VantleM3::Events::GamefieldEventType;

// No match, and one working swap: (1,0) with (1,1) lines up three 1s in the top row.
const std::vector<std::string> kField = {"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"};

class FieldViewTest : public ViewTest {};

TEST_F(FieldViewTest, CellsAreLaidOutRowsDownwardsWithAlternatingLooks) {
    model = MakeModel(kField);
    MakeView();
    field->offset = {0.5f, 0.25f, 0.0f};
    Frames(1);
    field->StartMatch3Game(model, {});
    Frames(1);  // the cells' own first frame
    ASSERT_EQ(field->gamefieldCells.size(), 16u);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            SCOPED_TRACE(testing::Message() << "col " << col << " row " << row);
            GamefieldCell* cell = Cell(col, row);
            EXPECT_EQ(cell->gameObject()->Parent(), field->gameObject());
            const engine::Vector3 p = cell->gameObject()->LocalPosition();
            EXPECT_FLOAT_EQ(p.x, static_cast<float>(col) * 1.5f);
            EXPECT_FLOAT_EQ(p.y, -static_cast<float>(row) * 1.25f);
            // Two looks, alternated like a chessboard.
            const std::string look = (col + row) % 2 == 0 ? "CellA" : "CellB";
            EXPECT_EQ(cell->selectedCellTemplate->Name(), look + "Frame");
            EXPECT_EQ(cell->gameObject()->Name(), "Cell_" + std::to_string(col + row * cols));
            EXPECT_FALSE(FrameShown(cell)) << "a new cell shows no selection frame";
        }
    }
}

TEST_F(FieldViewTest, FirstFillPlaysAsOneSequenceAndCountsOneMove) {
    model = MakeModel(kField);
    MakeView();
    Frames(1);
    field->StartMatch3Game(model, {MakeTarget(TargetType::Element, 1, 5)});

    // The field holds the tweens of its own objects only: the rest of the game plays as usual.
    EXPECT_FALSE(engine::Tweens::AutoPlays(field->gameObject()));
    EXPECT_TRUE(engine::Tweens::DefaultAutoPlay());
    EXPECT_EQ(field->moves, 20);
    EXPECT_EQ(field->movesCount->text(), "20");
    for (const engine::Label* tip :
         {field->boosterOneSelectTip.Get(), field->boosterVerticalLineTip.Get(),
          field->boosterMixFieldTip.Get()})
        EXPECT_FALSE(tip->gameObject()->ActiveSelf()) << "the booster tips start hidden";
    EXPECT_TRUE(field->elementTweens.empty());
    ASSERT_TRUE(field->sequence.IsPlaying());
    // Four rows arrive one by one: a row grows in at the top and falls as far as it can.
    // Runs: grow 0.1, fall 3 rows 0.3, grow 0.1, fall 0.2, grow 0.1, fall 0.1, grow 0.1.
    EXPECT_NEAR(field->sequence.Duration(), 1.0f, 1e-4f);
    // Elements start invisible and grow in.
    GamefieldElement* top = Cell(0, 0)->Element();
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->gameObject()->LocalScale().x, 0.0f);

    PlayOut();
    EXPECT_EQ(CellPicture(), kField);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            GamefieldElement* e = Cell(col, row)->Element();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->gameObject()->Parent(), field->gameObject());
            const engine::Vector3 at = e->gameObject()->LocalPosition();
            const engine::Vector3 cell = Cell(col, row)->gameObject()->LocalPosition();
            EXPECT_NEAR(at.x, cell.x, 1e-4f);
            EXPECT_NEAR(at.y, cell.y, 1e-4f);
            EXPECT_FLOAT_EQ(e->gameObject()->LocalScale().x, 1.0f);
        }
    }
    EXPECT_TRUE(wins.empty());
    EXPECT_TRUE(losses.empty());
}

TEST_F(FieldViewTest, StartWithoutModelFailsAndBuildsNothing) {
    MakeView();
    Frames(1);
    try {
        field->StartMatch3Game(nullptr, {});
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "GamefieldModel is null");
    }
    EXPECT_TRUE(field->gamefieldCells.empty());
    EXPECT_TRUE(engine::Tweens::AutoPlays(field->gameObject())) << "nothing held either";
}

// The queue plays as runs of equal kinds: each run starts when everything before it ended
// and lasts at least 0.1 s.
TEST_F(FieldViewTest, QueuePlaysInRunsOfEqualEventKinds) {
    struct Case {
        const char* name;
        std::vector<std::pair<GamefieldEventType, float>> queue;
        float duration;
    };
    const Case cases[] = {
        {"one created run", {{GamefieldEventType::ElementCreated, 0.1f}}, 0.1f},
        // A move first starts at time 0: its interval runs alongside it.
        {"move first",
         {{GamefieldEventType::ElementMoved, 0.3f}, {GamefieldEventType::ElementMoved, 0.1f}},
         0.3f},
        {"swap, removal, fall, growth",
         {{GamefieldEventType::ElementMoved, 0.1f},
          {GamefieldEventType::ElementMoved, 0.1f},
          {GamefieldEventType::MatchFound, 0.5f},
          {GamefieldEventType::MatchFound, 0.5f},
          {GamefieldEventType::ElementMoved, 0.141f},
          {GamefieldEventType::ElementCreated, 0.1f}},
         0.1f + 0.5f + 0.141f + 0.1f},
        // A short run still takes the interval's 0.1 s.
        {"short runs",
         {{GamefieldEventType::ElementCreated, 0.02f},
          {GamefieldEventType::ElementMoved, 0.05f},
          {GamefieldEventType::ElementCreated, 0.02f}},
         0.02f + 0.1f + 0.1f},
    };
    MakeView();
    Frames(1);
    const engine::TweenHold asTheFieldHoldsItsOwn(field->gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = engine::GameObject::Create("Target", field->gameObject());
        for (const auto& [type, seconds] : c.queue)
            field->elementTweens.emplace_back(type, engine::Tween::Scale(target, 2.0f, seconds));
        field->PlayAllTweens();
        EXPECT_TRUE(field->elementTweens.empty());
        EXPECT_TRUE(field->sequence.IsPlaying());
        EXPECT_NEAR(field->sequence.Duration(), c.duration, 1e-4f);
        field->sequence.Kill();
    }
}

TEST_F(FieldViewTest, TapWhileTheSequencePlaysOnlyHidesThatFrame) {
    model = MakeModel(kField);
    MakeView();
    Frames(1);
    field->StartMatch3Game(model, {});
    ASSERT_TRUE(field->sequence.IsPlaying());
    Tap(1, 0);
    EXPECT_FALSE(FrameShown(Cell(1, 0)));
    EXPECT_FALSE(field->firstSelectedCell);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(FieldViewTest, AcceptedSwapCountsAMoveAndPlaysSwapRemovalAndRefill) {
    StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
    generator->refills = {1, 1, 2};

    Tap(1, 0);
    EXPECT_TRUE(FrameShown(Cell(1, 0)));
    EXPECT_EQ(field->firstSelectedCell.Get(), Cell(1, 0));
    EXPECT_EQ(sounds, (std::vector<engine::AudioClip*>{selectSound}));
    Tap(1, 1);

    // Both moving elements ask for the fall sound as their move starts.
    EXPECT_EQ(sounds,
              (std::vector<engine::AudioClip*>{selectSound, swapSound, fallSound, fallSound}));
    EXPECT_FALSE(FrameShown(Cell(1, 0)));
    EXPECT_FALSE(FrameShown(Cell(1, 1)));
    EXPECT_FALSE(field->firstSelectedCell);
    EXPECT_FALSE(field->secondSelectedCell);
    EXPECT_EQ(field->moves, 19);
    EXPECT_EQ(field->movesCount->text(), "19");
    // Swap 0.1, three shrink 0.5, three grow in 0.1.
    EXPECT_NEAR(field->sequence.Duration(), 0.7f, 1e-4f);

    PlayOut();
    EXPECT_EQ(CellPicture(),
              (std::vector<std::string>{"1 1 2 4", "2 2 3 5", "3 4 5 2", "4 5 2 3"}));
    // Each removed 1 counted towards the target as its shrinking ended.
    EXPECT_EQ(field->_targets[0].count, 7);
    EXPECT_EQ(field->score, 1800);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), destroySound), 3);
    EXPECT_TRUE(wins.empty());
    EXPECT_TRUE(losses.empty());
}

// A match in the third row: the two rows above fall one cell after the removal, each falling
// element waking up and asking for the fall sound only when its own run begins.
TEST_F(FieldViewTest, FallingElementsWakeAndSoundWhenTheirRunStarts) {
    StartLevel({"2 3 4 5", "3 4 5 2", "1 2 1 4", "2 1 3 5"},
               {MakeTarget(TargetType::Element, 1, 10)});
    generator->refills = {4, 5, 1};
    GamefieldElement* faller = Cell(0, 0)->Element();
    faller->gameObject()->SetActive(false);
    const auto falls = [&] { return std::count(sounds.begin(), sounds.end(), fallSound); };

    Tap(1, 2);
    Tap(1, 3);
    // Swap 0.1, removal 0.5, fall 0.1, growth 0.1.
    EXPECT_NEAR(field->sequence.Duration(), 0.8f, 1e-4f);
    EXPECT_EQ(falls(), 2) << "only the swap has started";
    Seconds(0.55f);
    EXPECT_EQ(falls(), 2);
    EXPECT_FALSE(faller->gameObject()->ActiveSelf());
    Seconds(0.1f);
    EXPECT_EQ(falls(), 2 + 6) << "two elements fall in each of three columns";
    EXPECT_TRUE(faller->gameObject()->ActiveSelf());
    PlayOut();
    EXPECT_EQ(CellPicture(),
              (std::vector<std::string>{"4 5 1 5", "2 3 4 2", "3 4 5 4", "2 2 3 5"}));
    EXPECT_EQ(Cell(0, 1)->Element(), faller);
}

TEST_F(FieldViewTest, SwapWithoutMatchBouncesBackForOneSecondAndCostsNothing) {
    StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
    GamefieldElement* first = Cell(0, 0)->Element();
    GamefieldElement* second = Cell(1, 0)->Element();
    const engine::Vector3 home = first->gameObject()->LocalPosition();
    const engine::Vector3 otherHome = second->gameObject()->LocalPosition();

    Tap(0, 0);
    Tap(1, 0);
    EXPECT_EQ(sounds, (std::vector<engine::AudioClip*>{selectSound, swapSound}));
    EXPECT_EQ(field->moves, 20);
    ASSERT_TRUE(field->sequence.IsPlaying());
    EXPECT_NEAR(field->sequence.Duration(), 1.0f, 1e-4f);
    Seconds(0.5f);
    // Half way (the end of the "there" pass) the two stand in each other's place.
    EXPECT_NEAR(first->gameObject()->LocalPosition().x, otherHome.x, 0.05f);
    EXPECT_NEAR(second->gameObject()->LocalPosition().x, home.x, 0.05f);
    PlayOut();
    EXPECT_EQ(CellPicture(), kField);
    EXPECT_NEAR(first->gameObject()->LocalPosition().x, home.x, 1e-4f);
    EXPECT_EQ(field->moves, 20);
    EXPECT_TRUE(losses.empty());
}

TEST_F(FieldViewTest, TwoCellsThatAreNotNeighboursChangeNothing) {
    StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
    Tap(0, 0);
    Tap(2, 2);
    EXPECT_EQ(sounds, (std::vector<engine::AudioClip*>{selectSound, swapSound}));
    EXPECT_FALSE(FrameShown(Cell(0, 0)));
    EXPECT_FALSE(FrameShown(Cell(2, 2)));
    EXPECT_FALSE(field->sequence.IsActive());
    EXPECT_EQ(field->moves, 20);
    EXPECT_EQ(CellPicture(), kField);
}

TEST_F(FieldViewTest, IdleHintSlidesTheKnownSwapEveryTenSeconds) {
    StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
    ASSERT_TRUE(field->combinationFoundData);
    EXPECT_EQ(field->combinationFoundData->firstElementIndex, 1);
    EXPECT_EQ(field->combinationFoundData->secondElementIndex, 5);
    GamefieldElement* a = Cell(1, 0)->Element();
    const float homeY = a->gameObject()->LocalPosition().y;

    Seconds(9.8f);
    EXPECT_FALSE(field->sequence.IsActive());
    Seconds(0.4f);
    ASSERT_TRUE(field->sequence.IsPlaying());
    EXPECT_NEAR(field->sequence.Duration(), 1.2f, 1e-4f);
    EXPECT_LT(a->gameObject()->LocalPosition().y, homeY);
    PlayOut();
    EXPECT_NEAR(a->gameObject()->LocalPosition().y, homeY, 1e-4f);
    EXPECT_EQ(field->moves, 20);

    // The idle time counts again from the end of the hint.
    Seconds(9.5f);
    EXPECT_FALSE(field->sequence.IsActive());
    Seconds(0.7f);
    EXPECT_TRUE(field->sequence.IsPlaying());
}

TEST_F(FieldViewTest, EmptyEntryInARemovalListIsLoggedAndSkipped) {
    StartLevel(kField, {});
    GamefieldElement* element = Cell(2, 2)->Element();
    field->DestroyElements({nullptr, element}, GamefieldEventType::MatchFound);
    EXPECT_TRUE(engine::Log::Contains("matchedElement == null!!!"));
    EXPECT_EQ(field->elementTweens.size(), 1u);
}

// While a level runs only the field's own objects wait for the queue: a tween anywhere else
// (a counter on the HUD, a popup) plays by itself.
TEST_F(FieldViewTest, TweensOutsideTheFieldPlayByThemselvesDuringALevel) {
    StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
    auto* hud = engine::GameObject::Create("Hud");
    engine::Tween elsewhere = engine::Tween::Scale(hud, 2.0f, 0.5f);
    engine::GameObject* piece = Cell(0, 0)->Element()->gameObject();
    engine::Tween inside = engine::Tween::Scale(piece, 2.0f, 0.5f);
    EXPECT_TRUE(elsewhere.IsPlaying());
    EXPECT_FALSE(inside.IsPlaying());
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(hud->LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(piece->LocalScale().x, 1.0f);
    EXPECT_TRUE(inside.IsActive());
}

// The view's end lifts its hold, also when its object stays (only the component goes).
TEST_F(FieldViewTest, DestroyingTheViewLiftsItsHoldAndLetsGoOfTheModel) {
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "the field's object" : "the field component alone");
        Fresh();
        StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
        field->OnBoosterClick(0);
        ASSERT_TRUE(field->boosterSelectedTween.IsActive());
        const engine::Ref<engine::GameObject> fieldObject = field->gameObject();
        if (wholeObject)
            engine::Destroy(field->gameObject());
        else
            engine::Destroy(field);
        Frames(1);
        field = nullptr;
        EXPECT_TRUE(engine::Tweens::DefaultAutoPlay());
        EXPECT_FALSE(model->OnGamefieldUpdated.HasSubscribers());
        EXPECT_FALSE(model->OnGamefieldStateUpdated.HasSubscribers());
        EXPECT_EQ(static_cast<bool>(fieldObject), !wholeObject);
        if (fieldObject) {
            engine::GameObject* cell = fieldObject->Children().front();
            EXPECT_TRUE(engine::Tweens::AutoPlays(cell));
            EXPECT_TRUE(engine::Tween::Scale(cell, 2.0f, 0.5f).IsPlaying());
        }
    }
}

}  // namespace
}  // namespace m3viewtest
