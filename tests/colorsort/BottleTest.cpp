// The bottle: the stacking rule, fills, the pour of a top run with its staggered jumps, the lift,
// and when it reports that all movement has ended.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ColorSortFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace colorsort_test {
namespace {

// Fills bottles and pours coins between them, checking that the colour lists change at once while
// the coins arrive later by animation. SetUp leaves the scene without bottles, and each test makes
// its own with MakeBottle. A pour starts with TransferColors; Seconds or Frames then moves the
// clock, and ExpectCoinsInPlace compares the coins with the colours and, once they rest, with
// their slots. CountCompletions tells whether and how often a bottle reported the end. Tweens are
// shared by all bottles, so movement of one bottle can silence the report of another.
class BottleTest : public ColorSortTest {
  protected:
    void SetUp() override {
        ColorSortTest::SetUp();
        BuildRow({});  // no row of the scene's own: only the bottles a test makes
    }

    /// Counts the bottle's end-of-movement reports.
    static std::shared_ptr<int> CountCompletions(Bottle* bottle) {
        // The listener keeps its own share of the counter, so the number stays readable even after
        // the bottle has been destroyed, and the listener never points at a dead counter.
        auto count = std::make_shared<int>(0);
        bottle->OnCompleteMoving.Add([count] { ++*count; });
        return count;
    }

    /// The coins match the colours one to one, belong to the bottle and (at rest) sit in
    /// their slots.
    static void ExpectCoinsInPlace(const Bottle* bottle, bool atRest) {
        // The sizes are compared first because the loop reads colours by the coin's index.
        ASSERT_EQ(bottle->coins.size(), bottle->colors.size()) << bottle->Name();
        for (std::size_t i = 0; i < bottle->coins.size(); ++i) {
            const Coin* coin = bottle->coins[i].Get();
            ASSERT_NE(coin, nullptr);
            EXPECT_EQ(coin->coinColor, bottle->colors[i]) << "coin " << i;
            EXPECT_EQ(coin->gameObject()->Parent(), bottle->gameObject()) << "coin " << i;
            // During a pour the parent and colour are already final but the position is not, so
            // slots are compared only at rest. Slots are local to the bottle, so its place in the
            // world does not matter.
            if (atRest) {
                const engine::Vector3 p = coin->gameObject()->LocalPosition();
                const engine::Vector3 slot = bottle->coinsPositions[i];
                EXPECT_NEAR(p.x, slot.x, 1e-4f) << "coin " << i;
                EXPECT_NEAR(p.y, slot.y, 1e-4f) << "coin " << i;
            }
        }
    }
};

TEST_F(BottleTest, StackingRuleAndTheShapeOfTheStack) {
    // A colour is accepted by an empty bottle, or by one that has room and the same colour on top.
    // Only the top counts: blue, blue, silver takes silver but refuses blue. An empty bottle also
    // counts as having one colour.
    struct Case {
        Stack stack;
        CoinColor offered;
        bool accepted;
        bool empty, full, oneColor;
    };
    const Case cases[] = {
        {{}, B, true, true, false, true},
        {{}, G, true, true, false, true},
        {{G}, G, true, false, false, true},
        {{G}, S, false, false, false, true},
        {{B, B, S}, S, true, false, false, false},
        {{B, B, S}, B, false, false, false, false},
        {{G, G, G}, G, true, false, false, true},
        {{G, G, G, G}, G, false, false, true, true},
        {{S, G, G, G}, G, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.stack) + " + " + std::string(CoinColorName(c.offered)));
        Bottle* bottle = MakeBottle({});
        // Writing the colours directly skips the stacking rule, so mixed stacks can be set up, and
        // it makes no coins.
        bottle->colors = c.stack;
        EXPECT_EQ(bottle->NumbersOfColorsInBottle(), static_cast<int>(c.stack.size()));
        EXPECT_EQ(bottle->IsEmpty(), c.empty);
        EXPECT_EQ(bottle->IsFull(), c.full);
        EXPECT_EQ(bottle->IsOneColor(), c.oneColor);
        // The check must come before AddColor, which changes the stack that it judges.
        EXPECT_EQ(bottle->FillBottleCheck(c.offered), c.accepted);

        // A refused colour has to leave the stack exactly as it was, so the expected list grows
        // only when the offer is accepted.
        Stack expected = c.stack;
        if (c.accepted)
            expected.push_back(c.offered);
        EXPECT_EQ(bottle->AddColor(c.offered), c.accepted);
        EXPECT_EQ(bottle->colors, expected);
        EXPECT_TRUE(bottle->coins.empty()) << "AddColor makes no coin";
        if (!expected.empty()) {
            EXPECT_EQ(bottle->TopColor(), expected.back());
        }
    }
}

TEST_F(BottleTest, FillUpPutsEachCoinInTheNextSlotWithoutTheStackingRule) {
    Bottle* bottle = MakeBottle({});
    // Four different colours in a row would be refused by the stacking rule after the first, so
    // all four arriving shows that this fill ignores it.
    const Stack mixed = {B, G, S, Y};
    for (std::size_t k = 0; k < mixed.size(); ++k) {
        bottle->FillUpFillUpBottle(mixed[k]);
        ASSERT_EQ(bottle->coins.size(), k + 1);
        const engine::Vector3 p = bottle->coins[k]->gameObject()->LocalPosition();
        EXPECT_EQ(p, bottle->coinsPositions[k]) << "coin " << k + 1 << " in slot " << k;
    }
    EXPECT_EQ(bottle->colors, mixed);
    ExpectCoinsInPlace(bottle, true);
}

TEST_F(BottleTest, FillKeepsOnlyWhatTheStackingRuleAllowsAndMakesTheirCoins) {
    Bottle* bottle = MakeBottle({});
    // Silver and blue are refused because green is on top; the four greens go in and fill the
    // bottle. Skipped colours do not end the fill.
    bottle->Fill({G, S, G, B, G, G});
    EXPECT_EQ(bottle->colors, (Stack{G, G, G, G}));
    ExpectCoinsInPlace(bottle, true);
}

TEST_F(BottleTest, RandomFillDrawsACountUpToFourAndColoursUnderTheStackingRule) {
    struct Case {
        std::vector<int> draws;  // count, then one colour per coin
        Stack expected;
    };
    // The numbers stand for B, S, Y and G from 0 to 3. In {3, 2, 2, 1} two yellows go in and the
    // silver is refused, leaving two coins. A refused colour still uses up its draw, so the count
    // is an upper limit.
    const Case cases[] = {
        {{0}, {}},
        {{3, 2, 2, 1}, {Y, Y}},
        {{4, 3, 3, 3, 3}, {G, G, G, G}},
        {{4, 0, 1, 2, 3}, {B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.expected));
        // The scripted source refuses a draw outside the range asked for, so a count drawn
        // from 0..3 or a colour from fewer than four values fails here.
        engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(c.draws));
        Bottle* bottle = MakeBottle({});
        bottle->RandomFill();
        EXPECT_EQ(bottle->colors, c.expected);
        ExpectCoinsInPlace(bottle, true);
    }
}

TEST_F(BottleTest, CoinTemplateIsLookedUpByColour) {
    Bottle* bottle = MakeBottle({});
    for (CoinColor c : {B, S, Y, G}) {
        const Coin* prefab = bottle->GetCoinColorPrefab(c);
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(prefab->coinColor, c);
        // The lookup returns the template itself and not a coin in the scene, so callers must copy
        // it before placing it.
        EXPECT_TRUE(prefab->gameObject()->IsTemplate());
    }
    bottle->colorsPrefab.erase(bottle->colorsPrefab.begin() + 1);  // no silver any more
    EXPECT_EQ(bottle->GetCoinColorPrefab(S), nullptr);
    EXPECT_NE(bottle->GetCoinColorPrefab(G), nullptr);
}

TEST_F(BottleTest, PourMovesTheTopRunAsFarAsTheReceiverTakesIt) {
    struct Case {
        const char* what;
        Stack giver, receiver;
        Stack giverAfter, receiverAfter;
    };
    // The number moved is the smaller of the top run and the receiver's free places. With B, G, G,
    // G poured onto G, G, two places are free, so two greens move and one stays on the blue.
    const Case cases[] = {
        {"a run into an empty bottle", {G, G}, {}, {}, {G, G}},
        {"a different top colour", {B, G, G}, {S}, {B, G, G}, {S}},
        {"the receiver fills up", {B, G, G, G}, {G, G}, {B, G}, {G, G, G, G}},
        {"only the top run", {S, G}, {G}, {S}, {G, G}},
        {"an empty giver", {}, {S}, {}, {S}},
        {"a full receiver", {G}, {G, G, G, G}, {G}, {G, G, G, G}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bottle* giver = MakeBottle(c.giver, {-3, 2, 0});
        Bottle* receiver = MakeBottle(c.receiver, {3, 2, 0});
        auto done = CountCompletions(giver);

        giver->TransferColors(receiver);
        // The colours change at once; the coins follow in their jumps.
        EXPECT_EQ(giver->colors, c.giverAfter);
        EXPECT_EQ(receiver->colors, c.receiverAfter);
        // The coins have already changed lists and parents here, although they are still on their
        // way; only their positions lag behind.
        ExpectCoinsInPlace(giver, false);
        ExpectCoinsInPlace(receiver, false);

        // Longer than the 2.4 s of a full pour of four, so the shorter pours here have ended too.
        Seconds(2.6f);
        EXPECT_EQ(*done, 1) << "the end of the pour is reported, also when nothing moved";
        ExpectCoinsInPlace(giver, true);
        ExpectCoinsInPlace(receiver, true);
        // The bottles are removed before the next case builds new ones in the same two places.
        engine::Destroy(giver->gameObject());
        engine::Destroy(receiver->gameObject());
        Frames(1);
    }
}

TEST_F(BottleTest, CoinsOfOnePourJumpOneAfterAnotherAndTheEndComesAfterTheLast) {
    Bottle* giver = MakeBottle({G, G, G, G}, {-3, 2, 0});
    Bottle* receiver = MakeBottle({}, {3, 2, 0});
    auto done = CountCompletions(giver);
    // The coins are collected before the pour, because TransferColors takes them out of the
    // giver's list.
    std::vector<engine::GameObject*> coins;
    for (const auto& c : giver->coins)
        coins.push_back(c->gameObject());

    giver->TransferColors(receiver);
    // The top coin flies first, into the receiver's bottom slot.
    std::vector<engine::Vector3> setUp;
    // Taken after the pour has begun, when the coins already belong to the receiver, so start and
    // target are both in the receiver's space.
    for (engine::GameObject* c : coins)
        setUp.push_back(c->LocalPosition());
    std::vector<int> firstMovedFrame(coins.size(), -1);
    float highestAboveLine = 0.0f;
    const engine::Vector3 from = setUp[3];
    const engine::Vector3 to = receiver->coinsPositions[0];
    int frame = 0;
    int doneFrame = -1;
    // 200 frames are about 3.3 s, well past the expected end at 2.4 s, so a second report would
    // also be counted.
    while (frame < 200) {
        Frames(1);
        ++frame;
        for (std::size_t k = 0; k < coins.size(); ++k) {
            if (firstMovedFrame[k] < 0 && !(coins[k]->LocalPosition() == setUp[k]))
                firstMovedFrame[k] = frame;
        }
        const engine::Vector3 p = coins[3]->LocalPosition();
        // Guards the division in case start and target lie on the same vertical.
        if (std::abs(to.x - from.x) > 1e-3f) {
            // Height of the straight path at the coin's present x. The coin's height minus this is
            // how far the arc rises above the path.
            const float line = from.y + (p.x - from.x) / (to.x - from.x) * (to.y - from.y);
            highestAboveLine = std::max(highestAboveLine, p.y - line);
        }
        if (doneFrame < 0 && *done > 0)
            doneFrame = frame;
    }
    const float dt = engine::NullBackend::kFrameTime;
    for (std::size_t k = 0; k < coins.size(); ++k) {
        // Index 3 is the top coin and flies first, index 0 flies last. The stack is therefore
        // turned over: the order of flight is also the slot in the receiver.
        const int order = 3 - static_cast<int>(k);  // the top coin goes first
        SCOPED_TRACE("coin " + std::to_string(order) + " of the pour");
        ASSERT_GT(firstMovedFrame[k], 0);
        // The jumps start 0.3 s apart, at 0, 0.3, 0.6 and 0.9 s. One frame of tolerance is needed
        // because movement can only be seen after a whole frame.
        EXPECT_NEAR(firstMovedFrame[k] * dt, 0.3f * order, dt + 1e-4f);
        EXPECT_EQ(coins[k]->Parent(), receiver->gameObject());
        EXPECT_EQ(receiver->coins[static_cast<std::size_t>(order)]->gameObject(), coins[k]);
    }
    // The last coin starts at 0.9 s and the report comes 1.5 s later, at 2.4 s.
    EXPECT_NEAR(doneFrame * dt, 2.4f, dt + 1e-4f);
    EXPECT_EQ(*done, 1);
    EXPECT_NEAR(highestAboveLine, 1.2f, 0.05f) << "one arc 1.2 above the straight path";
    ExpectCoinsInPlace(receiver, true);
}

TEST_F(BottleTest, OfOverlappingMovementOnlyWhatEndsLastReports) {
    Bottle* first = MakeBottle({G}, {-4, 2, 0});
    Bottle* firstTarget = MakeBottle({}, {-1, 2, 0});
    Bottle* second = MakeBottle({S}, {1, 2, 0});
    Bottle* secondTarget = MakeBottle({}, {4, 2, 0});
    auto firstDone = CountCompletions(first);
    auto secondDone = CountCompletions(second);

    // The first pour runs from 0 to 1.5 s and the second from 0.5 to 2.0 s. At 1.7 s the first has
    // landed but stays silent because the second still flies; at 2.2 s only the second has
    // reported.
    first->TransferColors(firstTarget);
    Seconds(0.5f);
    second->TransferColors(secondTarget);
    Seconds(1.2f);  // the first pour has ended while the second still flies
    EXPECT_EQ(*firstDone, 0);
    EXPECT_EQ(*secondDone, 0);
    Seconds(0.5f);
    EXPECT_EQ(*firstDone, 0);
    EXPECT_EQ(*secondDone, 1);

    // Any other animation still playing keeps a pour from reporting, a lift included.
    Bottle* giver = MakeBottle({Y}, {-2, 2, 0});
    Bottle* receiver = MakeBottle({}, {2, 2, 0});
    auto done = CountCompletions(giver);
    giver->TransferColors(receiver);
    // This lift of an unrelated bottle lasts 3 s and is still playing at the check after 2 s, so
    // the pour that ended before then does not report.
    engine::Tween::MoveY(first->gameObject(), 4.0f, 3.0f);
    Seconds(2.0f);
    EXPECT_EQ(*done, 0);
}

TEST_F(BottleTest, ANewPourLeavesTheEarlierOneOfTheSameBottleFlying) {
    Bottle* giver = MakeBottle({S, G}, {0, 2, 0});
    Bottle* left = MakeBottle({}, {-4, 2, 0});
    Bottle* right = MakeBottle({}, {4, 2, 0});
    giver->TransferColors(left);
    // The green coin is in mid-flight when the second pour starts. Stopping the giver's earlier
    // animation at that point would leave it hanging short of its slot.
    Seconds(0.3f);
    giver->TransferColors(right);
    // The second coin starts at 0.3 s and needs 1.5 s, so both have landed by the 2.3 s reached
    // here.
    Seconds(2.0f);
    EXPECT_EQ(left->colors, (Stack{G}));
    EXPECT_EQ(right->colors, (Stack{S}));
    ExpectCoinsInPlace(left, true);
    ExpectCoinsInPlace(right, true);
}

TEST_F(BottleTest, MoveShiftsTheWorldHeightInATenthOfASecond) {
    Bottle* bottle = MakeBottle({G}, {2, 1, 0});
    bottle->Move(0.6f);
    // Three frames are 0.05 s, half of the lift, so the bottle has to be between the two heights
    // and not already at the end.
    Frames(3);
    const float midway = bottle->gameObject()->Position().y;
    EXPECT_GT(midway, 1.0f);
    EXPECT_LT(midway, 1.6f);
    Seconds(0.1f);
    // The value given is a shift and not a target height: 1 + 0.6 = 1.6, and the opposite shift
    // below brings it back to 1.
    EXPECT_NEAR(bottle->gameObject()->Position().y, 1.6f, 1e-4f);
    EXPECT_NEAR(bottle->gameObject()->Position().x, 2.0f, 1e-4f);
    bottle->Move(-0.6f);
    Seconds(0.15f);
    EXPECT_NEAR(bottle->gameObject()->Position().y, 1.0f, 1e-4f);
}

TEST_F(BottleTest, ATapOnTheBottleOrItsCoinsReportsTheBottle) {
    Bottle* bottle = MakeBottle({G, G}, {0, 2, 0});
    std::vector<Bottle*> tapped;
    bottle->OnBottleClick.Add([&tapped](Bottle* b) { tapped.push_back(b); });
    ASSERT_TRUE(engine::ScriptedPointer::TapOn(bottle->gameObject()));
    // A coin lies in front of its bottle, so a tap that lands on it still has to reach the bottle.
    // The tap is aimed at the coin's world position.
    ASSERT_TRUE(engine::ScriptedPointer::TapWorld(bottle->coins[1]->gameObject()->Position().XY()));
    // Two entries, no more: each tap is reported once and names the bottle, whichever part was
    // hit.
    EXPECT_EQ(tapped, (std::vector<Bottle*>{bottle, bottle}));
}

}  // namespace
}  // namespace colorsort_test
