// The slingshot: what a press picks, how far a pull may go, when a release throws, how fast,
// the predicted path, the arm swing, and the pause.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CatapultFixture.h"
#include "engine/core/Time.h"
#include "engine/render/SortingLayer.h"

namespace catapult_test {
namespace {

using engine::Vector2;
using engine::Vector3;

// The catapult's pull is measured from this world point, and the ball waits here too, so the tests
// write their drags as offsets from it.
constexpr Vector2 kPivot{-2.0f, 0.0f};

class LauncherTest : public CatapultTest {
  protected:
    void SetUp() override {
        CatapultTest::SetUp();
        // Straight lines make the launch velocity readable from the path.
        engine::Physics2D::SetGravity({0.0f, 0.0f});
        // No rest angle is passed here, and the tests count on the default of 30 degrees.
        rig = Rig::Make(kPivot, 2.0f, 3.0f);
        projectile = MakeProjectile("Ball", nullptr);
        projectile->SetPosition({kPivot.x, kPivot.y, 0.0f});
        rig.catapult->ProjectileToThrow = projectile;
        Frames(1);
    }

    /// Press on the projectile, drag to `to` (world) and hold there for a frame.
    void PullTo(Vector2 to) {
        // The press and the drag get separate frames, since a pull begins only from a press on the
        // ball. Pressing straight at `to` would miss it and leave the catapult idle.
        Press(kPivot);
        Frames(1);
        Move(to);
        Frames(1);
    }
    void LetGo(Vector2 at) {
        Release(at);
        Frames(1);
    }
    engine::Rigidbody2D* Body() const { return projectile->GetComponent<engine::Rigidbody2D>(); }

    Rig rig;
    engine::GameObject* projectile = nullptr;
};

TEST_F(LauncherTest, StartsIdleWithThePathOnTheForegroundAndTheArmAtRestIn0To360) {
    // A rest given as -30 must be stored as 330, while the fixture's own catapult covers the
    // positive angle.
    Rig other = Rig::Make({3.0f, 0.0f}, 1.0f, 1.0f, -30.0f);
    Frames(1);
    EXPECT_EQ(rig.catapult->catapultState, CatapultState::Idle);
    EXPECT_EQ(rig.line->sortingLayerName(), "Foreground");
    EXPECT_FLOAT_EQ(rig.catapult->StartVectorRotation().z, 30.0f);
    EXPECT_FLOAT_EQ(other.catapult->StartVectorRotation().z, 330.0f);
    EXPECT_TRUE(rig.pointer->ActiveSelf());
}

TEST_F(LauncherTest, OnlyAPressOnTheProjectileStartsAPull) {
    // A collider over empty space elsewhere is not the projectile either.
    auto* box = engine::GameObject::Create("Box");
    box->SetPosition({3.0f, 2.0f, 0.0f});
    box->AddComponent<engine::BoxCollider2D>();
    struct Case {
        const char* what;
        Vector2 at;
        CatapultState expected;
    };
    // The last point lies 0.25 units off the ball's centre, so a press need not be dead on to
    // count.
    const Case cases[] = {
        {"empty space", {0.0f, -3.0f}, CatapultState::Idle},
        {"another collider", {3.0f, 2.0f}, CatapultState::Idle},
        {"the projectile's edge", {kPivot.x + 0.25f, kPivot.y}, CatapultState::UserPulling},
    };
    for (const Case& c : cases) {
        // The state and the pointer object are put back by hand, so a case cannot pass or fail on
        // what the one before it left. A pull hides the pointer, which the check below relies on.
        rig.catapult->catapultState = CatapultState::Idle;
        rig.pointer->SetActive(true);
        Press(c.at);
        Frames(1);
        EXPECT_EQ(rig.catapult->catapultState, c.expected) << c.what;
        EXPECT_EQ(rig.pointer->ActiveSelf(), c.expected == CatapultState::Idle) << c.what;
        Release(c.at);
        Frames(1);
    }
}

TEST_F(LauncherTest, APressWithinTheReachAroundTheProjectileStartsAPull) {
    // 90 pixels of a 1080-pixel screen: 60 on this 1280x720 one, where the ball's own circle
    // is about 22 pixels across its radius.
    rig.catapult->pressReach = 90.0f;
    const engine::Vector2 centre = Pixel(kPivot);
    struct Case {
        engine::Vector2 offset;  // pixels from the ball's centre
        CatapultState expected;
    };
    // The diagonal cases tell a circle from a square: (40, 40) is about 56.6 pixels away and
    // inside the reach of 60, while (45, 45) is about 63.6 and outside, though both its parts are
    // below 60.
    const Case cases[] = {
        {{58.0f, 0.0f}, CatapultState::UserPulling},  {{0.0f, -58.0f}, CatapultState::UserPulling},
        {{40.0f, 40.0f}, CatapultState::UserPulling}, {{62.0f, 0.0f}, CatapultState::Idle},
        {{45.0f, 45.0f}, CatapultState::Idle},
    };
    for (const Case& c : cases) {
        rig.catapult->catapultState = CatapultState::Idle;
        const engine::Vector2 at = centre + c.offset;
        // The offsets are in pixels, so the press goes to the scripted pointer directly instead of
        // through the helper that takes world positions.
        engine::ScriptedPointer::Press(at);
        Frames(1);
        EXPECT_EQ(rig.catapult->catapultState, c.expected) << c.offset.x << "," << c.offset.y;
        engine::ScriptedPointer::Release(at);
        Frames(1);
    }
}

TEST_F(LauncherTest, IdleKeepsTheProjectileGluedToTheWaitPoint) {
    // The ball and the wait point are both moved, to different places, so neither staying put nor
    // returning to the old point would pass.
    projectile->SetPosition({5.0f, 5.0f, 0.0f});
    rig.wait->SetPosition({-1.0f, -1.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(projectile->Position(), Vector3(-1.0f, -1.0f, 0.0f));
}

TEST_F(LauncherTest, AReleaseThrowsOnlyBeyondAPullOfOneScale) {
    // s = 2: a pull of exactly 2 world units is d = 1.0.
    struct Case {
        float pull;
        bool throws;
    };
    // The middle case is the boundary: d is exactly 1.0 and must not throw, while 2.02 gives 1.01
    // and does. The throwing case comes last because it leaves the ball in flight, whereas a
    // refused pull puts it back at the pivot for the next press.
    for (const Case c : {Case{1.0f, false}, Case{2.0f, false}, Case{2.02f, true}}) {
        SCOPED_TRACE(c.pull);
        rig.catapult->catapultState = CatapultState::Idle;
        // Sounds of an earlier case would otherwise be counted in this one.
        backend->audio.ClearPlays();
        const Vector2 to{kPivot.x - c.pull, kPivot.y};
        PullTo(to);
        ASSERT_EQ(rig.catapult->catapultState, CatapultState::UserPulling);
        EXPECT_NEAR(projectile->Position().x, to.x, 1e-4f);
        LetGo(to);
        EXPECT_FALSE(rig.line->Enabled()) << "the path is hidden at the release";
        // The field holds the game time of the release, not a span that has passed since. It is
        // checked before the branch because a refused pull sets it too.
        EXPECT_NEAR(rig.catapult->TimeSinceThrown, engine::Time::GameTime(), 0.02);
        if (c.throws) {
            EXPECT_EQ(rig.catapult->catapultState, CatapultState::ProjectileFly);
            EXPECT_EQ(projectile->GetComponent<Projectile>()->State(), ProjectileState::Thrown);
            EXPECT_FALSE(Body()->IsKinematic());
            EXPECT_EQ(Effects(), std::vector<std::string>{"throw"});
        } else {
            EXPECT_EQ(rig.catapult->catapultState, CatapultState::Idle);
            EXPECT_EQ(projectile->Position(), Vector3(kPivot.x, kPivot.y, 0.0f)) << "snapped back";
            EXPECT_EQ(projectile->GetComponent<Projectile>()->State(),
                      ProjectileState::BeforeThrown);
            EXPECT_TRUE(Effects().empty()) << "no sound without a shot";
        }
    }
}

TEST_F(LauncherTest, TheLaunchGoesTowardsThePivotWithSpeedThrowSpeedTimesSTimesDSquared) {
    // d = 1.25 at 45 degrees below-left of the pivot.
    const float pull = 1.25f * 2.0f;
    // Dividing by the root of two makes the whole offset 2.5 units long, with about 1.77 on each
    // axis.
    const Vector2 to{kPivot.x - pull / std::sqrt(2.0f), kPivot.y - pull / std::sqrt(2.0f)};
    PullTo(to);
    Release(to);
    Frames(1);
    const Vector2 v = Body()->Velocity();
    EXPECT_NEAR(v.Magnitude(), 3.0f * 2.0f * 1.25f * 1.25f, 1e-3f);
    // Equal and positive parts mean up and to the right at 45 degrees, straight against the pull.
    EXPECT_NEAR(v.x, v.y, 1e-3f);
    EXPECT_GT(v.x, 0.0f);
}

TEST_F(LauncherTest, APullFarBeyondTheLimitStaysOnTheCircleInThePointersDirection) {
    // Three units left and four down: direction (-0.6, -0.8), held at 1.5 x 2 = 3 units.
    const Vector2 far{kPivot.x - 30.0f, kPivot.y - 40.0f};
    PullTo(far);
    const Vector3 p = projectile->Position();
    // The pointer is 50 units from the pivot and the limit is 3, so its offset shrinks by 3/50: 30
    // becomes 1.8 and 40 becomes 2.4.
    EXPECT_NEAR(p.x, kPivot.x - 1.8f, 1e-4f);
    EXPECT_NEAR(p.y, kPivot.y - 2.4f, 1e-4f);
    // The preview uses d = 1.5: without gravity its second point is 5 steps of v away.
    ASSERT_EQ(rig.line->positionCount(), 15);
    const float t = 5 * engine::Time::FixedDeltaTime();
    const Vector3 step = rig.line->GetPosition(1) - rig.line->GetPosition(0);
    // The preview's speed is the throw speed times d times the pull's length, 3 * 1.5 * 3 = 13.5.
    // That equals the launch speed checked after the release, so the path drawn and the shot agree
    // at the limit.
    EXPECT_NEAR(step.Magnitude(), 3.0f * 1.5f * 3.0f * t, 1e-4f);

    LetGo(far);
    EXPECT_NEAR(Body()->Velocity().Magnitude(), 3.0f * 2.0f * 1.5f * 1.5f, 1e-3f);
}

TEST_F(LauncherTest, DoublingThePullQuadruplesTheSpeedOfThePreview) {
    // Without gravity the gap between the first two points is proportional to the speed, so a
    // ratio of gaps is a ratio of speeds. The gap is read while the pull is still held.
    auto previewSpeed = [&](float d) {
        PullTo({kPivot.x - d * 2.0f, kPivot.y});
        const Vector3 step = rig.line->GetPosition(1) - rig.line->GetPosition(0);
        Release({kPivot.x, kPivot.y});
        Frames(1);
        // Set by hand so that the next pull starts from Idle whatever the release led to.
        rig.catapult->catapultState = CatapultState::Idle;
        return step.Magnitude();
    };
    const float shortPull = previewSpeed(0.7f);
    // 1.4 stays below the limit of 1.5. A longer pull would be cut short and the ratio would no
    // longer be 4.
    const float longPull = previewSpeed(1.4f);
    EXPECT_NEAR(longPull / shortPull, 4.0f, 1e-3f);
}

TEST_F(LauncherTest, ThePreviewStartsAtTheProjectileAndFollowsGravityFor70Steps) {
    const Vector2 g{0.0f, -9.81f};
    // The fixture turned gravity off, so it has to be set again before the pull that draws the
    // path.
    engine::Physics2D::SetGravity(g);
    const Vector2 to{kPivot.x - 2.4f, kPivot.y - 1.0f};
    PullTo(to);
    EXPECT_TRUE(rig.line->Enabled());
    ASSERT_EQ(rig.line->positionCount(), 15);
    const Vector3 p = projectile->Position();
    EXPECT_EQ(rig.line->GetPosition(0), Vector3(p.x, p.y, 0.0f));
    const float d = (Vector3(kPivot.x, kPivot.y, 0.0f) - p).Magnitude() / 2.0f;
    // The offset already carries the pull's length, so multiplying by 3 * d gives the speed its
    // square. Here the pull is 2.6 long and d is 1.3, which makes 10.14.
    const Vector2 v = Vector2{kPivot.x - p.x, kPivot.y - p.y} * (3.0f * d);
    // The fifteen points are five fixed steps apart, so the last, at index 14, lies 14 * 5 = 70
    // steps ahead.
    const float t = 70 * engine::Time::FixedDeltaTime();
    const Vector3 last = rig.line->GetPosition(14);
    EXPECT_NEAR(last.x, p.x + v.x * t, 1e-3f);
    EXPECT_NEAR(last.y, p.y + v.y * t + 0.5f * g.y * t * t, 1e-3f);
    EXPECT_EQ(last.z, 0.0f);
}

TEST_F(LauncherTest, TheArmSwingsUprightAndBackInHalfASecondEach) {
    const Vector2 to{kPivot.x - 2.5f, kPivot.y};
    PullTo(to);
    LetGo(to);
    ASSERT_EQ(rig.catapult->catapultState, CatapultState::ProjectileFly);
    // Frame by frame: upright at half a second, back at rest at one second.
    float closest = 180.0f;
    double closestAt = 0.0;
    const double start = engine::Time::GameTime();
    // The extra 0.02 seconds let the frame that ends the swing run before the final angle is read.
    while (engine::Time::GameTime() - start < 1.02) {
        Frames(1);
        // The difference is taken the short way round, so an angle just below 360 counts as near
        // upright.
        const float off = std::fabs(engine::math::DeltaAngle(rig.arm->EulerAngles().z, 0.0f));
        if (off < closest) {
            closest = off;
            closestAt = engine::Time::GameTime() - start;
        }
    }
    EXPECT_LT(closest, 0.5f);
    EXPECT_NEAR(closestAt, 0.5, 0.02);
    EXPECT_NEAR(std::fabs(engine::math::DeltaAngle(rig.arm->EulerAngles().z, 30.0f)), 0.0f, 0.01f);
}

TEST_F(LauncherTest, TheArmSwingTakesTheShortWayRoundOnBothSidesOfUpright) {
    // A rest leaning forward is kept as 330 degrees; turning to 0 and back the long way would
    // sweep the arm through the ground.
    for (const float rest : {30.0f, -30.0f}) {
        SCOPED_TRACE(rest);
        Rig other = Rig::Make({3.0f, 0.0f}, 1.0f, 3.0f, rest);
        engine::GameObject* ball = MakeProjectile("OtherBall", nullptr);
        other.catapult->ProjectileToThrow = ball;
        Frames(1);
        const float restStored = rest < 0.0f ? rest + 360.0f : rest;
        ASSERT_FLOAT_EQ(other.catapult->StartVectorRotation().z, restStored);
        // The throw and the swing are called directly, without a pull, so the arm's motion is
        // tested apart from the input.
        other.catapult->ThrowProjectile(1.2f);
        other.catapult->AnimateVector();
        const double start = engine::Time::GameTime();
        float widest = 0.0f;
        float wrongSide = 0.0f;  // the farthest past upright, away from the rest
        float quarter = 0.0f;
        double quarterAt = 0.0;
        while (engine::Time::GameTime() - start < 1.02) {
            Frames(1);
            // The sign tells the side: a stored 330 reads as -30, which keeps both rests
            // comparable.
            const float off = engine::math::DeltaAngle(0.0f, other.arm->EulerAngles().z);
            widest = std::max(widest, std::fabs(off));
            // A zero in `quarterAt` means no sample has been taken yet, so the first frame at or
            // past a quarter second is kept. The small tolerance accepts a frame whose summed time
            // lands a hair short.
            if (quarterAt == 0.0 && engine::Time::GameTime() - start >= 0.25 - 1e-6) {
                quarter = off;
                quarterAt = engine::Time::GameTime() - start;
            }
            // The sign is turned for the negative rest, so a value below zero means past upright
            // in both rounds.
            wrongSide = std::min(wrongSide, rest > 0.0f ? off : -off);
        }
        // Always between upright and the rest, on the rest's side.
        EXPECT_GE(wrongSide, -1e-3f);
        EXPECT_LE(widest, 30.0f + 1e-3f);
        // Out-quad, the default ease: three quarters of the way up at half the time (a linear
        // swing would still be halfway); a frame's lag is within the margin.
        const double left = 1.0 - quarterAt / 0.5;
        // At exactly 0.25 seconds `left` is 0.5 and the arm should be 7.5 degrees from upright. A
        // linear swing would be at 15, far outside the margin.
        EXPECT_NEAR(quarter, rest * left * left, 1.5);
        EXPECT_NEAR(engine::math::DeltaAngle(other.arm->EulerAngles().z, restStored), 0.0f, 0.01f);
        // The next round builds its catapult at the same place, so this one has to be gone first.
        engine::DestroyImmediate(other.root);
        engine::DestroyImmediate(ball);
    }
}

TEST_F(LauncherTest, WhilePausedTheCatapultReadsNoInputAndAPullIsLetGoWithoutAShot) {
    // The first half pauses before the press; the second pauses in the middle of a pull.
    controller->IsPause = true;
    Press(kPivot);
    Frames(1);
    EXPECT_EQ(rig.catapult->catapultState, CatapultState::Idle);
    Release(kPivot);
    Frames(1);

    controller->IsPause = false;
    Frames(1);
    const Vector3 rest = projectile->Position();
    PullTo({kPivot.x - 2.5f, kPivot.y});
    ASSERT_EQ(rig.catapult->catapultState, CatapultState::UserPulling);
    controller->IsPause = true;
    // This point is about 2.24 units from the pivot, or d = 1.12, so a release here would throw if
    // the pause did not prevent it.
    Move({kPivot.x - 2.0f, kPivot.y - 1.0f});
    Frames(1);
    Release({kPivot.x - 2.0f, kPivot.y - 1.0f});
    Frames(2);
    EXPECT_EQ(projectile->Position(), rest);
    EXPECT_EQ(rig.catapult->catapultState, CatapultState::Idle);
    controller->IsPause = false;
    // These frames would reveal a shot that had been held back until the pause ended.
    Frames(2);
    EXPECT_EQ(rig.catapult->catapultState, CatapultState::Idle) << "no shot once it resumes";
    EXPECT_TRUE(Effects().empty());
}

TEST_F(LauncherTest, ADisabledCatapultDoesNothing) {
    rig.catapult->SetEnabled(false);
    projectile->SetPosition({4.0f, 4.0f, 0.0f});
    // The press is on the ball's new place, so a working catapult would show itself either by
    // starting a pull or by moving the ball back to the wait point.
    Press({4.0f, 4.0f});
    Frames(1);
    EXPECT_EQ(rig.catapult->catapultState, CatapultState::Idle);
    EXPECT_EQ(projectile->Position(), Vector3(4.0f, 4.0f, 0.0f));
}

}  // namespace
}  // namespace catapult_test
