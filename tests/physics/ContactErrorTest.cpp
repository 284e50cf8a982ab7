// A trigger or contact handler that throws is logged with its object; the other handlers of
// the same contact and the rest of the frame still run.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {

// Both callbacks throw, so one component serves the trigger pass and the contact pass. The two
// messages differ, which lets the log check tell which callback failed. The string from TypeName
// is the one expected in brackets in the logged error.
struct ThrowingHandler : ComponentT<ThrowingHandler> {
    const char* TypeName() const override { return "ThrowingHandler"; }
    void OnTriggerEnter2D(Collider2D*) override { throw std::runtime_error("trigger boom"); }
    void OnCollisionEnter2D(const Collision2D&) override {
        throw std::runtime_error("contact boom");
    }
};

struct Counter : ComponentT<Counter> {
    int triggers = 0, contacts = 0, updates = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++triggers; }
    void OnCollisionEnter2D(const Collision2D&) override { ++contacts; }
    void Update() override { ++updates; }
};

GameObject* Ball(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->SetPosition(at);
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    return go;
}

// The box gets a collider but no Rigidbody2D, so the ball is the only body that falls. At y 0 with
// height 1 its top is at 0.5. The ball starts at 1.5 with radius 0.25, so it drops 0.75 before
// touching.
GameObject* Box(const char* name, Vector3 at, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize({10, 1});
    box->SetIsTrigger(trigger);
    return go;
}

TEST(ContactErrorTest, AThrowingHandlerDoesNotStopTheOthersOrTheFrame) {
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "contact");
        // Each pass needs its own world and an empty log. Otherwise objects or errors left by the
        // trigger pass could satisfy the checks of the contact pass.
        World::Reset();
        Log::SetEcho(false);
        Log::Clear();
        GameObject* floor = Box("floor", {0, 0, 0}, trigger);
        floor->AddComponent<ThrowingHandler>();
        auto* after = floor->AddComponent<Counter>();  // same object, after the thrower
        Ball("ball", {0, 1.5f, 0});
        int escaped = 0;
        for (int i = 0; i < 60; ++i) {
            // Catching inside the loop lets the remaining steps run, so an escaped exception is
            // counted without ending the test early.
            try {
                World::Get().Step(0.02f);
            } catch (const std::exception&) {
                ++escaped;
            }
        }
        EXPECT_EQ(escaped, 0);
        EXPECT_EQ(trigger ? after->triggers : after->contacts, 1);
        // One update per step: a frame cut short by the exception before Update would leave this
        // below 60.
        EXPECT_EQ(after->updates, 60);
        EXPECT_TRUE(
            Log::ContainsError(std::string(trigger ? "OnTriggerEnter2D" : "OnCollisionEnter2D") +
                               " of 'floor' (ThrowingHandler)"));
        EXPECT_TRUE(Log::ContainsError(trigger ? "trigger boom" : "contact boom"));
    }
    World::Reset();
    Log::SetEcho(true);
}

}  // namespace
