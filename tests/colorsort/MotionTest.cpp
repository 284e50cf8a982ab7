// Coins and bottles in motion when the player is quicker than the animations: coins poured
// back in flight, taps on a bottle that is still moving, and the win test when something other
// than the last pour ends last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColorSortFixture.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace colorsort_test {
namespace {

class MotionTest : public ColorSortTest {
  protected:
    void Tap(int bottle) { ASSERT_TRUE(engine::ScriptedPointer::TapOn(At(bottle)->gameObject())); }
    void Pour(int from, int to) {
        Tap(from);
        Tap(to);
    }
    /// Until nothing animates (at most 10 s).
    static void Settle() {
        for (int i = 0; i < 600 && engine::Tweens::PlayingCount() > 0; ++i)
            Frames(1);
        ASSERT_EQ(engine::Tweens::PlayingCount(), 0);
    }
    /// Every coin belongs to its bottle and sits in the slot of its colour.
    void ExpectEveryCoinInItsSlot() const {
        for (const engine::Ref<Bottle>& ref : Puzzle()->bottles) {
            const Bottle* bottle = ref.Get();
            SCOPED_TRACE(bottle->Name() + " " + Describe(bottle->colors));
            ASSERT_EQ(bottle->coins.size(), bottle->colors.size());
            for (std::size_t i = 0; i < bottle->coins.size(); ++i) {
                const engine::GameObject* coin = bottle->coins[i]->gameObject();
                EXPECT_EQ(coin->Parent(), bottle->gameObject()) << "coin " << i;
                EXPECT_EQ(bottle->coins[i]->coinColor, bottle->colors[i]) << "coin " << i;
                const engine::Vector3 at = coin->LocalPosition();
                EXPECT_NEAR(at.x, bottle->coinsPositions[i].x, 1e-4f) << "coin " << i;
                EXPECT_NEAR(at.y, bottle->coinsPositions[i].y, 1e-4f) << "coin " << i;
            }
        }
    }
};

TEST_F(MotionTest, CoinsPouredBackInFlightLandInTheSlotsTheyHoldNow) {
    struct Case {
        const char* name;
        std::vector<Stack> row;
        float backAfter;  // seconds after the first pour
    };
    const Case cases[] = {
        {"two, back at once", {{G, G}, {}}, 0.05f},
        {"two, back as the second starts", {{G, G}, {}}, 0.3f},
        {"four, back mid-run", {{S, S, S, S}, {}}, 1.0f},
        {"three onto one, back late", {{B, Y, Y, Y}, {Y}}, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildRow(c.row);
        const std::vector<Stack> start = {At(0)->colors, At(1)->colors};
        Pour(0, 1);
        Seconds(c.backAfter);
        Pour(1, 0);
        Settle();
        EXPECT_EQ(At(0)->colors, start[0]);
        EXPECT_EQ(At(1)->colors, start[1]);
        ExpectEveryCoinInItsSlot();
    }
}

TEST_F(MotionTest, QuickTapsLeaveABottleAtItsRestOrLiftedHeight) {
    struct Case {
        const char* name;
        std::vector<float> gaps;  // seconds between taps on the same bottle
        bool lifted;              // at the end
    };
    const Case cases[] = {
        {"double tap", {0.03f}, false},
        {"double tap, twice", {0.03f, 0.3f, 0.03f}, false},
        {"five quick taps", {0.02f, 0.02f, 0.02f, 0.02f}, true},
        {"ten quick taps", {0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildRow({{G}, {S}});
        const float rest = At(0)->gameObject()->Position().y;
        Tap(0);
        for (float gap : c.gaps) {
            Seconds(gap);
            Tap(0);
        }
        Settle();
        EXPECT_NEAR(At(0)->gameObject()->Position().y, rest + (c.lifted ? 0.6f : 0.0f), 1e-4f);
        if (c.lifted)
            Tap(0);
        Settle();
        EXPECT_NEAR(At(0)->gameObject()->Position().y, rest, 1e-4f) << "and back at rest";
    }
}

TEST_F(MotionTest, TheWinShowsWhenTheLastAnimationEndsWhicheverItIs) {
    // The last pour lands while another bottle is still being lifted.
    BuildRow({{G, G, G}, {G}, {S, S, S, S}});
    Pour(1, 0);
    Seconds(1.5f - 0.05f);  // the single coin's jump ends in 0.05 s
    Tap(2);                 // lifting for 0.1 s
    Seconds(0.07f);
    ASSERT_EQ(At(0)->colors, (Stack{G, G, G, G}));
    ASSERT_FALSE(WinShown()) << "the lift is still running";
    Seconds(0.2f);
    EXPECT_TRUE(Puzzle()->endGame);
    EXPECT_TRUE(WinShown());
}

}  // namespace
}  // namespace colorsort_test
