// What happens to scheduled work when its owner is switched off or destroyed before it is due:
// a hidden start screen or dialog must still run its delayed calls, or the game's flow stops.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Has no behavior of its own; it only gives the scheduled work a component to belong to.
struct Owner : ComponentT<Owner> {};

enum class Work { Routine, DelayedCall };
enum class Action { DeactivateObject, DeactivateParent, DestroyObject, DestroyComponent };

const char* Name(Work w) {
    return w == Work::Routine ? "routine" : "delayed call";
}
const char* Name(Action a) {
    switch (a) {
        case Action::DeactivateObject:
            return "deactivate its object";
        case Action::DeactivateParent:
            return "deactivate its parent";
        case Action::DestroyObject:
            return "destroy its object";
        case Action::DestroyComponent:
            return "destroy the component";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "?";
}

// Each case schedules work due at 0.5 s in a fresh world, applies its action at 0.1 s, then checks
// at 0.4, 0.6 and 1.6 s.
TEST(ScheduledWorkOwner, DeactivationStopsOnlyRoutinesAndDestructionStopsBoth) {
    struct Case {
        Work work;
        Action action;
        bool runs;
    };
    // Covers both kinds of work with all four actions. Only a delayed call whose owner is merely
    // deactivated still runs.
    const Case cases[] = {
        {Work::Routine, Action::DeactivateObject, false},
        {Work::Routine, Action::DeactivateParent, false},
        {Work::Routine, Action::DestroyObject, false},
        {Work::Routine, Action::DestroyComponent, false},
        {Work::DelayedCall, Action::DeactivateObject, true},
        {Work::DelayedCall, Action::DeactivateParent, true},
        {Work::DelayedCall, Action::DestroyObject, false},
        {Work::DelayedCall, Action::DestroyComponent, false},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.work)) + ", " + Name(c.action));
        World::Reset();
        // The panel sits under a parent so that one action can switch the owner off through the
        // hierarchy, leaving the panel's own flag alone.
        GameObject* parent = GameObject::Create("dialog");
        GameObject* object = GameObject::Create("panel", parent);
        Owner* owner = object->AddComponent<Owner>();
        int ran = 0;
        if (c.work == Work::Routine) {
            // Rejecting a zero handle keeps a routine that never started from passing as one that
            // was stopped.
            ASSERT_NE(Scheduler::Start(owner, Routine().Wait(0.5f).Then([&] { ++ran; })), 0u);
        } else {
            Scheduler::Invoke(
                owner, [&] { ++ran; }, 0.5f);
        }
        // Lets the work wait for one frame first, so the action meets work that is already under
        // way.
        World::Get().Step(0.1f);
        switch (c.action) {
            case Action::DeactivateObject:
                object->SetActive(false);
                break;
            case Action::DeactivateParent:
                parent->SetActive(false);
                break;
            case Action::DestroyObject:
                // Destruction waits for the end of the next step, at 0.4 s, which is still ahead
                // of the due time. Merging the next two steps into one would let the due time and
                // the destruction fall in the same frame.
                Destroy(object);
                break;
            case Action::DestroyComponent:
                Destroy(owner);
                break;
        }
        World::Get().Step(0.3f);  // 0.4 s: not due yet
        EXPECT_EQ(ran, 0);
        World::Get().Step(0.2f);  // 0.6 s
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        World::Get().Step(1.0f);
        EXPECT_EQ(ran, c.runs ? 1 : 0) << "runs once at most";
        // Holds for every case: a routine dropped with its owner must leave no entry behind.
        EXPECT_EQ(Scheduler::RunningCount(), 0u);
    }
    World::Reset();
    Log::SetEcho(true);
}

}  // namespace
