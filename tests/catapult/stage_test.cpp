// What happens to a thrown projectile on the stage: when it removes itself, what the easel
// and the destroyer areas do with it, and the camera that may follow it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatapultFixture.h"
#include "catapult/CameraFollow.h"
#include "catapult/Destroyer.h"
#include "catapult/Easel.h"
#include "engine/core/Time.h"

namespace catapult_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// Stage with gravity off, so a thrown body flies along a straight line and a test can tell from
// the start and the velocity where it meets an area.
class StageTest : public CatapultTest {
  protected:
    void SetUp() override {
        CatapultTest::SetUp();
        engine::Physics2D::SetGravity({0.0f, 0.0f});
    }

    /// A projectile thrown at `at` with `velocity`.
    GameObject* Thrown(Vector2 at, Vector2 velocity, const std::string& tag = "Projectile") {
        GameObject* go = MakeProjectile("Ball", nullptr);
        go->SetTag(tag);
        go->SetPosition({at.x, at.y, 0.0f});
        // The first frame turns the body kinematic, so OnThrow has to come after it to release the
        // body, and the velocity is set last, on a body that can move.
        Frames(1);
        go->GetComponent<Projectile>()->OnThrow();
        go->GetComponent<engine::Rigidbody2D>()->SetVelocity(velocity);
        return go;
    }

    // Builds a trigger box centred on the given point: touching bodies are reported to its
    // components but not pushed back. The size is the full width and height, so a width of 1 at x
    // = 3 covers 2.5 to 3.5.
    static GameObject* Area(const std::string& name, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->SetPosition({at.x, at.y, 0.0f});
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }

    /// Seconds until the object is gone (checked frame by frame), or -1 within `limit`.
    static double Lifetime(const Ref<GameObject>& ref, double limit) {
        // Time counts from this call, not from the throw, and the result is exact to a frame.
        // Callers read a negative result as still alive.
        const double start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < limit) {
            Frames(1);
            if (!ref)
                return engine::Time::GameTime() - start;
        }
        return -1.0;
    }
};

TEST_F(StageTest, BeforeItsThrowAProjectileRestsKinematicWithItsTrailHidden) {
    GameObject* go = MakeProjectile("Ball", nullptr);
    // Set dynamic first, so that the kinematic state found after the frame must come from the
    // projectile itself.
    go->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Dynamic);
    Frames(1);
    auto* trail = go->GetComponent<engine::TrailRenderer>();
    auto* body = go->GetComponent<engine::Rigidbody2D>();
    EXPECT_FALSE(trail->Enabled());
    EXPECT_EQ(trail->sortingLayerName(), "Foreground");
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(go->GetComponent<Projectile>()->State(), ProjectileState::BeforeThrown);
    // At rest but not thrown: it stays.
    Ref<GameObject> ref = go;
    // Three seconds exceeds the two after which a thrown projectile at rest is removed, so
    // surviving shows that the countdown waits for the throw.
    EXPECT_LT(Lifetime(ref, 3.0), 0.0);

    go->GetComponent<Projectile>()->OnThrow();
    EXPECT_TRUE(trail->Enabled());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(go->GetComponent<Projectile>()->State(), ProjectileState::Thrown);
}

TEST_F(StageTest, AThrownProjectileGoesTwoSecondsAfterSlowingToRestAndNoLater) {
    // Squared speed 0.04 is at rest; 0.09 is moving until something stops it.
    Ref<GameObject> resting = Thrown({0.0f, 0.0f}, {0.2f, 0.0f});
    EXPECT_NEAR(Lifetime(resting, 3.0), 2.0, 0.05);

    Ref<GameObject> moving = Thrown({0.0f, 3.0f}, {0.3f, 0.0f});
    EXPECT_LT(Lifetime(moving, 2.5), 0.0) << "still rolling";
    moving->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.0f, 0.0f});
    // Resting for good from now on: the repeated checks do not push the removal back.
    EXPECT_NEAR(Lifetime(moving, 3.0), 2.0, 0.05);
}

TEST_F(StageTest, TouchingSomethingSolidRemovesItHalfASecondLater) {
    GameObject* wall = GameObject::Create("Wall");
    wall->SetPosition({2.0f, 0.0f, 0.0f});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 4.0f});
    Ref<GameObject> ball = Thrown({0.0f, 0.0f}, {20.0f, 0.0f});
    double touched = -1.0;
    const double start = engine::Time::GameTime();
    // It bounces off and may touch again: later contacts do not change the time.
    while (ball && engine::Time::GameTime() - start < 2.0) {
        Frames(1);
        // The wall's near face is at 2 - 0.25 = 1.75. Passing 1.3 serves as the moment of contact:
        // at 20 units per second the remaining 0.45 takes at most 0.0225 seconds, inside the 0.05
        // tolerance. The ball is tested again because the frame may have removed it.
        if (touched < 0.0 && ball && ball->Position().x > 1.3f)
            touched = engine::Time::GameTime();
    }
    ASSERT_GE(touched, 0.0) << "it reached the wall";
    EXPECT_FALSE(ball);
    EXPECT_NEAR(engine::Time::GameTime() - touched, 0.5, 0.05);
}

TEST_F(StageTest, TheEaselReportsAProjectileOnceAndRemovesItAtOnceButLetsOthersPass) {
    GameObject* board = Area("Easel", {3.0f, 0.0f}, {1.0f, 2.0f});
    auto* easel = board->AddComponent<Easel>();
    std::vector<GameObject*> reported;
    std::vector<bool> aliveWhenReported;
    // The handler makes its own Ref while the report runs, because the easel removes the
    // projectile right after, and a raw pointer could not tell later whether it had been alive.
    easel->OnProjectileHitEasel.Add([&](GameObject* go) {
        reported.push_back(go);
        aliveWhenReported.push_back(Ref<GameObject>(go).Get() != nullptr);
    });

    Ref<GameObject> ball = Thrown({0.0f, 0.0f}, {10.0f, 0.0f});
    Ref<GameObject> stone = Thrown({0.0f, 1.5f}, {10.0f, 0.0f}, "Stone");
    const GameObject* ballRaw = ball.Get();
    Frames(30);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], ballRaw);
    EXPECT_TRUE(aliveWhenReported[0]);
    EXPECT_FALSE(ball);
    EXPECT_TRUE(stone) << "other tags pass through";
}

TEST_F(StageTest, TheEaselRemovesTheProjectileBeforeTheFrameGoesOn) {
    GameObject* board = Area("Easel", {1.0f, 0.0f}, {1.0f, 2.0f});
    board->AddComponent<Easel>();
    Ref<GameObject> ball = Thrown({0.0f, 0.0f}, {25.0f, 0.0f});
    // A component that looks during the same frame's Update after the physics step.
    struct Looker : engine::ComponentT<Looker> {
        Ref<GameObject> ball;
        int seenAfterEntry = 0;
        // The easel's near edge is at 1 - 0.5 = 0.5, so a ball seen beyond it during Update would
        // have outlived the physics step that carried it in. A removal put off to the end of the
        // frame would be counted here.
        void Update() override {
            if (ball && ball->Position().x > 0.5f)
                ++seenAfterEntry;
        }
    };
    auto* looker = GameObject::Create("Looker")->AddComponent<Looker>();
    looker->ball = ball;
    Frames(10);
    EXPECT_FALSE(ball);
    EXPECT_EQ(looker->seenAfterEntry, 0);
}

TEST_F(StageTest, DestroyerAreasTakeProjectilesOnly) {
    Area("Outside", {3.0f, 0.0f}, {1.0f, 4.0f})->AddComponent<Destroyer>();
    Ref<GameObject> ball = Thrown({0.0f, 0.0f}, {10.0f, 0.0f});
    // At y = 1 the stone crosses the area, which spans -2 to 2, so its tag is what saves it.
    Ref<GameObject> stone = Thrown({0.0f, 1.0f}, {10.0f, 0.0f}, "Stone");
    Frames(30);
    EXPECT_FALSE(ball);
    EXPECT_TRUE(stone);
}

TEST_F(StageTest, TheCameraFollowsSidewaysWithinZeroToThirteen) {
    camera->gameObject()->SetPosition({0.0f, 1.5f, -10.0f});
    auto* follow = camera->gameObject()->AddComponent<CameraFollow>();
    GameObject* target = GameObject::Create("Target");
    follow->ProjectileFollow = target;
    Frames(1);
    EXPECT_EQ(follow->StartingPosition, Vector3(0.0f, 1.5f, -10.0f));
    follow->IsFollowing = true;
    struct Case {
        float x;
        float cameraX;
    };
    // The camera's x is clamped to 0..13: 20 gives 13, -3 gives 0 and 5.5 passes unchanged. The
    // target's y of -2 and z of 4 must not reach the camera.
    for (const Case c :
         {Case{20.0f, 13.0f}, Case{-3.0f, 0.0f}, Case{5.5f, 5.5f}, Case{13.0f, 13.0f}}) {
        target->SetPosition({c.x, -2.0f, 4.0f});
        Frames(1);
        EXPECT_EQ(camera->gameObject()->Position(), Vector3(c.cameraX, 1.5f, -10.0f)) << c.x;
    }
    // With its target gone the follower switches itself off on the next frame; the camera keeps
    // 13, the last case's position.
    engine::DestroyImmediate(target);
    Frames(1);
    EXPECT_FALSE(follow->IsFollowing);
    EXPECT_EQ(camera->gameObject()->Position(), Vector3(13.0f, 1.5f, -10.0f)) << "stays put";
}

TEST_F(StageTest, TheCameraStaysWhenNotFollowing) {
    auto* follow = camera->gameObject()->AddComponent<CameraFollow>();
    GameObject* target = GameObject::Create("Target");
    // Seven lies inside the follow range, so the camera would move if the flag were ignored.
    target->SetPosition({7.0f, 0.0f, 0.0f});
    follow->ProjectileFollow = target;
    Frames(2);
    EXPECT_EQ(camera->gameObject()->Position(), Vector3(0.0f, 0.0f, -10.0f));
}

}  // namespace
}  // namespace catapult_test
