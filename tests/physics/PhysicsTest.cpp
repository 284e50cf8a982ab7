/*
 * Steps a small 2D world and checks what bodies, triggers and point queries do. The fixture resets
 * the shared world before and after each test, its builders place balls and boxes, and Run
 * advances time in steps of 0.02 s. During those steps ContactProbe turns callbacks into strings,
 * so a test can compare which events came and in what order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {

struct ContactProbe : ComponentT<ContactProbe> {
    std::vector<std::string> seen;
    // Off by default, so a probe only records. When set, the handler destroys the other object
    // from inside its own callback.
    bool destroyOtherOnTrigger = false;
    void OnTriggerEnter2D(Collider2D* other) override {
        // The name is taken before the destroy below, while the other collider still exists.
        seen.push_back("trigger " + other->Name());
        if (destroyOtherOnTrigger)
            DestroyImmediate(other->gameObject());
    }
    void OnTriggerExit2D(Collider2D* other) override { seen.push_back("exit " + other->Name()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        seen.push_back("hit " + c.gameObject->Name());
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    static void Run(float seconds) {
        // The time is a sum of floats, so rounding can add or drop a step at the end. Checks after
        // Run therefore use bounds or tolerances rather than exact positions.
        for (float t = 0; t < seconds; t += 0.02f)
            World::Get().Step(0.02f);
    }
    static GameObject* Ball(const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->SetPosition(at);
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        return go;
    }
    static GameObject* Box(const char* name, Vector3 at, Vector2 size, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
};

TEST_F(PhysicsTest, ABodyFallsUnderGravityAndReportsItsContactOnce) {
    GameObject* ball = Ball("ball", {0, 2, 0});
    auto* probe = ball->AddComponent<ContactProbe>();
    Box("floor", {0, 0, 0}, {10, 1}, false);
    Run(0.2f);
    EXPECT_LT(ball->Position().y, 2.0f);
    EXPECT_LT(ball->GetComponent<Rigidbody2D>()->Velocity().y, 0.0f);
    Run(2.0f);
    EXPECT_NEAR(ball->Position().y, 0.75f, 0.05f);  // resting on the floor's top at 0.5
    // Comparing the whole list also proves that resting on the floor adds no second hit.
    EXPECT_EQ(probe->seen, std::vector<std::string>{"hit floor"});
}

TEST_F(PhysicsTest, KinematicBodiesStayWhereTheGameMovesThem) {
    GameObject* ball = Ball("ball", {0, 2, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetIsKinematic(true);
    Run(0.5f);
    EXPECT_FLOAT_EQ(ball->Position().y, 2.0f);
    // The move happens while the body is still kinematic. Dynamics then take over from (3, 3): a
    // velocity of 1 for about 0.1 s gives x near 3.1, above the 3.05 bound, while gravity pulls y
    // below 3.
    ball->SetPosition({3, 3, 0});
    rb->SetIsKinematic(false);
    rb->SetVelocity({1, 0});
    Run(0.1f);
    EXPECT_GT(ball->Position().x, 3.05f);
    EXPECT_LT(ball->Position().y, 3.0f);
}

TEST_F(PhysicsTest, TriggersAreDeliveredAfterTheStepSoHandlersMayDestroy) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 1}, true);
    auto* probe = zone->AddComponent<ContactProbe>();
    probe->destroyOtherOnTrigger = true;
    // A Ref tests false once its object is destroyed, where a raw pointer would dangle. The ball's
    // lowest point is at 0.75 and the zone's top at 0.5, so it starts outside and has to fall in.
    Ref<GameObject> ball = Ball("ball", {0, 1, 0});
    Run(1.0f);
    EXPECT_FALSE(ball);
    ASSERT_FALSE(probe->seen.empty());
    // Only the first entry and the number of enters are fixed, so a later entry, such as an exit,
    // would not fail the test.
    EXPECT_EQ(probe->seen.front(), "trigger ball");
    EXPECT_EQ(std::count(probe->seen.begin(), probe->seen.end(), "trigger ball"), 1);
}

TEST_F(PhysicsTest, PointQueryFindsTheColliderUnderThePoint) {
    GameObject* a = Box("a", {0, 0, 0}, {2, 2}, false);
    GameObject* b = Ball("b", {5, 0, 0});
    b->GetComponent<Rigidbody2D>()->SetIsKinematic(true);
    // No step is run in this test, so the queries must see new, moved and deactivated objects by
    // themselves. The box reaches 1 unit from its centre, so 0.9 is inside. The ball reaches 0.25
    // from x 5, so 5.2 is inside and 3 hits neither.
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0.9f}), a->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 0.0f}), b->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({3.0f, 0.0f}), nullptr);
    b->SetPosition({-5, 0, 0});  // moved by code: the query follows
    EXPECT_EQ(Physics2D::OverlapPoint({-5.0f, 0.1f}), b->GetComponent<Collider2D>());
    a->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), nullptr);
}

TEST_F(PhysicsTest, GravityCanBeChangedAndWakesSleepingBodies) {
    GameObject* ball = Ball("ball", {0, 0.76f, 0});
    Box("floor", {0, 0, 0}, {10, 1}, false);
    Run(3.0f);  // comes to rest and sleeps
    // Positive y turns gravity upwards. From rest near 0.75, 0.3 s at 9.81 lifts the ball by about
    // 0.44 to roughly 1.19, past the bound of 1. A body left asleep would stay near 0.75.
    Physics2D::SetGravity({0, 9.81f});
    Run(0.3f);
    EXPECT_GT(ball->Position().y, 1.0f);
    EXPECT_EQ(Physics2D::Gravity().y, 9.81f);
}

}  // namespace
