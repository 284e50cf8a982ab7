// Targets, score and the level end: what a removed element is worth against each kind of
// target, the target display, and when the level is won or lost.

#include "ViewFixture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "m3game/ElementWithBooster.h"

namespace m3viewtest {
namespace {

using Game::TypeDestroyElements;

// Checks the field's target bookkeeping: what a removed element adds to the score and takes off
// the targets, how the targets are drawn, and when the field raises a win or a loss. Some tests
// hand loose elements straight to ProcessTargets; others start a level, tap swaps and let the
// sequence play to its end, since the result is decided only there. On this board nothing matches
// at the start; swapping (1,0) with (1,1) makes the top row 1 1 1 4 and removes three 1s.
const std::vector<std::string> kField = {"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"};

class TargetsTest : public ViewTest {
  public:
    GamefieldElement* Plain(int type) {
        auto* e = engine::GameObject::Create("Plain")->AddComponent<GamefieldElement>();
        e->elementType = type;
        return e;
    }
    // The kind sits in the booster object, apart from elementType, so a supertile can carry the
    // same type number as a plain element. The score table uses this to show that the kind decides
    // and not the number.
    GamefieldElement* Super(TypeDestroyElements kind, int type) {
        auto* e = engine::GameObject::Create("Super")->AddComponent<Game::ElementWithBooster>();
        e->elementType = type;
        e->booster = std::make_shared<Game::SupertileElement>(kind);
        return e;
    }
};

// A removal is rated against each target and the points add up: a plain 1 earns 600 for an Element
// target of type 1 and 100 for one of another type, so with targets 1 and 3 it earns 700. A hit
// lowers the count by one, but not below 0, and the points are paid even at 0. An ELEMENTS_OF_TYPE
// supertile earns 500 per target and lowers no count.
TEST_F(TargetsTest, EachRemovedElementScoresAndCountsPerTarget) {
    using T = TargetType;
    struct Case {
        const char* name;
        std::function<GamefieldElement*(TargetsTest&)> element;
        std::vector<Target> targets;
        int score;
        std::vector<int> counts;
    };
    // The table stores recipes, not elements: the objects come into being when a case runs, after
    // MakeView has set up the field.
    const auto plain = [](int type) { return [type](TargetsTest& t) { return t.Plain(type); }; };
    const auto super = [](TypeDestroyElements kind, int type) {
        return [kind, type](TargetsTest& t) { return t.Super(kind, type); };
    };
    const Case cases[] = {
        {"plain of the target's type", plain(1), {MakeTarget(T::Element, 1, 5)}, 600, {4}},
        {"plain of another type", plain(2), {MakeTarget(T::Element, 1, 5)}, 100, {5}},
        {"plain, two element targets",
         plain(1),
         {MakeTarget(T::Element, 1, 5), MakeTarget(T::Element, 3, 5)},
         700,
         {4, 5}},
        {"more than needed stays at 0", plain(1), {MakeTarget(T::Element, 1, 0)}, 600, {0}},
        {"type supertile, per target",
         super(TypeDestroyElements::ELEMENTS_OF_TYPE, 10),
         {MakeTarget(T::Element, 1, 5), MakeTarget(T::SupertileOpaueBlocker, 0, 2)},
         1000,
         {5, 2}},
        {"opaque blocker",
         super(TypeDestroyElements::OPAQUE_BLOCKER, 11),
         {MakeTarget(T::SupertileOpaueBlocker, 0, 2)},
         500,
         {1}},
        {"opaque blocker, element target",
         super(TypeDestroyElements::OPAQUE_BLOCKER, 11),
         {MakeTarget(T::Element, 11, 2)},
         0,
         {2}},
        {"transparent blocker",
         super(TypeDestroyElements::TRANSPARENT_BLOCKER, 3),
         {MakeTarget(T::SupertileTransparentBlocker, 0, 2)},
         1500,
         {1}},
        // A supertile never counts for an element target, even of its own type.
        {"transparent blocker, element target of its type",
         super(TypeDestroyElements::TRANSPARENT_BLOCKER, 3),
         {MakeTarget(T::Element, 3, 2)},
         0,
         {2}},
        {"below-destroy element",
         super(TypeDestroyElements::BELOW_DESTROY, 12),
         {MakeTarget(T::SupertileBellowDestroy, 0, 1)},
         5500,
         {0}},
        {"line supertile",
         super(TypeDestroyElements::HORIZONTAL_LINE, 1),
         {MakeTarget(T::Element, 1, 3)},
         0,
         {3}},
        {"cross supertile",
         super(TypeDestroyElements::CROSS, 1),
         {MakeTarget(T::Element, 1, 3), MakeTarget(T::SupertileOpaueBlocker, 0, 1)},
         0,
         {3, 1}},
        {"no targets", plain(1), {}, 0, {}},
    };
    MakeView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is shared by the cases, so targets and score are set anew before each one.
        field->_targets = c.targets;
        field->score = 0;
        field->ProcessTargets(c.element(*this));
        EXPECT_EQ(field->score, c.score);
        std::vector<int> counts;
        for (const Target& t : field->_targets)
            counts.push_back(t.count);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(TargetsTest, DisplayShowsEveryTargetWithItsPictureAndCount) {
    MakeView();
    field->_targets = {MakeTarget(TargetType::Element, 3, 12),
                       MakeTarget(TargetType::SupertileBellowDestroy, 0, 2)};
    field->UpdateTargets();
    // Element types count from 1 and the pictures from 0, so type 3 shows elements[2].
    EXPECT_EQ(field->imageTarget1->sprite(), field->elements[2]);
    EXPECT_EQ(field->textTarget1->text(), "12");
    EXPECT_TRUE(field->imageTarget2->gameObject()->ActiveSelf());
    EXPECT_EQ(field->imageTarget2->sprite(), field->supertileBellowDestroy);
    EXPECT_EQ(field->textTarget2->text(), "2");

    // A third target gets a slot of its own between the two; the last one takes the second.
    field->_targets.push_back(MakeTarget(TargetType::SupertileOpaueBlocker, 0, 4));
    field->UpdateTargets();
    const engine::GameObject* image3 = engine::FindGameObject("ImageTarget3");
    const engine::GameObject* text3 = engine::FindGameObject("TextTarget3");
    ASSERT_NE(image3, nullptr);
    ASSERT_NE(text3, nullptr);
    EXPECT_EQ(field->imageTarget1->sprite(), field->elements[2]);
    EXPECT_EQ(image3->GetComponent<engine::Image>()->sprite(), field->supertileBellowDestroy);
    EXPECT_EQ(text3->GetComponent<engine::Label>()->text(), "2");
    EXPECT_EQ(field->imageTarget2->sprite(), field->supertileOpaueBlocker);
    EXPECT_EQ(field->textTarget2->text(), "4");

    field->_targets = {MakeTarget(TargetType::SupertileTransparentBlocker, 0, 4)};
    field->UpdateTargets();
    EXPECT_EQ(field->imageTarget1->sprite(), field->supertileTransparentBlocker);
    EXPECT_FALSE(field->imageTarget2->gameObject()->ActiveSelf());
    EXPECT_FALSE(field->textTarget2->gameObject()->ActiveSelf());
    // The extra slot is hidden, not destroyed, so the pointers taken above can still be used here.
    EXPECT_FALSE(image3->ActiveSelf());
    EXPECT_FALSE(text3->ActiveSelf());

    // Counting redraws the display.
    field->_targets = {MakeTarget(TargetType::Element, 2, 3)};
    field->ProcessTargets(Plain(2));
    EXPECT_EQ(field->textTarget1->text(), "2");

    // A picture the level does not have is a configuration fault.
    field->_targets = {MakeTarget(TargetType::Element, 6, 3)};
    // Type 6 asks for elements[5], which this field does not have, and the lookup throws instead
    // of drawing something else.
    EXPECT_THROW(field->UpdateTargets(), std::out_of_range);
}

TEST_F(TargetsTest, StartCopiesTheTargetsAndShowsThem) {
    const std::vector<Target> configured = {MakeTarget(TargetType::Element, 1, 10)};
    StartLevel(kField, configured);
    EXPECT_TRUE(field->targetsContainer->ActiveSelf());
    EXPECT_EQ(field->textTarget1->text(), "10");
    EXPECT_EQ(field->score, 0);
    // Counting works on the field's own copy: it goes from 10 to 9, while the configured list
    // keeps its 10.
    field->ProcessTargets(Plain(1));
    EXPECT_EQ(field->_targets[0].count, 9);
    EXPECT_EQ(configured[0].count, 10);
}

// The accepted swap (1,0)-(1,1) removes three 1s: 1800 points.
TEST_F(TargetsTest, LevelEndsAtTheEndOfTheSequence) {
    struct Case {
        const char* name;
        int movesLeft;  // shown before the swap; the swap takes one
        int needed;     // 1s still to collect
        bool win;
        bool loss;
    };
    // Three 1s go in one swap: 3 needed ends at 0 and wins even on the last move, 2 needed stops
    // at 0 and wins as well, 4 needed leaves 1 and loses only if no move is left.
    const Case cases[] = {
        {"last move meets the target", 1, 3, true, false},
        {"target met with moves to spare", 10, 2, true, false},
        {"last move, target open", 1, 4, false, true},
        {"moves left, target open", 5, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        StartLevel(kField, {MakeTarget(TargetType::Element, 1, c.needed)});
        // These refills complete no new line, so there is no cascade and the score stays at 3
        // times 600.
        generator->refills = {1, 1, 2};
        field->moves = c.movesLeft;
        Tap(1, 0);
        Tap(1, 1);
        ASSERT_TRUE(field->sequence.IsPlaying());
        EXPECT_TRUE(wins.empty() && losses.empty()) << "nothing before the sequence ends";
        PlayOut();
        EXPECT_EQ(wins, c.win ? std::vector<int>{1800} : std::vector<int>{});
        EXPECT_EQ(losses, c.loss ? std::vector<int>{1800} : std::vector<int>{});
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.win || c.loss ? 0.0f : 1.0f);
        if (c.win || c.loss) {
            // Time stands still: no hint, nothing more happens.
            Seconds(15.0f);
            EXPECT_FALSE(field->sequence.IsActive());
            EXPECT_EQ(wins.size() + losses.size(), 1u);
        }
    }
}

// Twenty actions whatever the cascades hold: each accepted swap (the one the model suggests)
// costs one move, and the animation of the twentieth ends the level with the score reached.
TEST_F(TargetsTest, TwentyAcceptedSwapsWithATargetOpenLoseWithTheScoreReached) {
    // A target of 1000 keeps the level open for all twenty swaps.
    StartLevel(kField, {MakeTarget(TargetType::Element, 1, 1000)});
    for (int swap = 1; swap <= 20; ++swap) {
        SCOPED_TRACE(swap);
        ASSERT_TRUE(losses.empty()) << "lost before the moves were used up";
        ASSERT_TRUE(field->combinationFoundData);
        const int a = field->combinationFoundData->firstElementIndex;
        const int b = field->combinationFoundData->secondElementIndex;
        // The model's index runs row by row; with four columns, index 6 is column 2, row 1.
        Tap(a % cols, a / cols);
        Tap(b % cols, b / cols);
        ASSERT_TRUE(field->sequence.IsPlaying()) << "the suggested swap was accepted";
        EXPECT_EQ(field->moves, 20 - swap);
        EXPECT_TRUE(losses.empty()) << "nothing before the sequence ends";
        PlayOut();
    }
    EXPECT_GT(field->score, 0);
    // The list holds a single entry, so the loss was raised once and with the final score.
    EXPECT_EQ(losses, std::vector<int>{field->score});
    EXPECT_TRUE(wins.empty());
    EXPECT_EQ(field->movesCount->text(), "0");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(TargetsTest, ALevelWithoutTargetsIsWonWhenTheFirstFillEnds) {
    model = MakeModel(kField);
    MakeView();
    Frames(1);
    // Called directly, with PlayOut after it, so wins can be checked while the fill is still
    // running. With no targets nothing is left open and nothing is scored, so the win is raised
    // with 0 points.
    field->StartMatch3Game(model, {});
    EXPECT_TRUE(wins.empty());
    EXPECT_FALSE(field->imageTarget1->gameObject()->ActiveSelf());
    PlayOut();
    EXPECT_EQ(wins, std::vector<int>{0});
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(TargetsTest, AThirdTargetMustBeMetToo) {
    // The first two targets need nothing, so the level hangs on the third alone; a check limited
    // to two targets would report the end right away.
    StartLevel(kField,
               {MakeTarget(TargetType::Element, 2, 0), MakeTarget(TargetType::Element, 3, 0),
                MakeTarget(TargetType::Element, 1, 3)});
    EXPECT_FALSE(field->IsLevelEnd());
    generator->refills = {1, 1, 2};
    Tap(1, 0);
    Tap(1, 1);
    PlayOut();
    EXPECT_TRUE(field->IsLevelEnd());
    // Each 1 scores 600 for its target and 100 for each of the two others.
    EXPECT_EQ(wins, std::vector<int>{3 * 800});
}

}  // namespace
}  // namespace m3viewtest
