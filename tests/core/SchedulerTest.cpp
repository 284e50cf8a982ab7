/*
 * Steps a world by hand to check when scheduled work runs: routines chained from Then, Wait and
 * Repeat, and single delayed calls. Each fixture test gets a fresh world with one owner component,
 * and Run advances it in small fixed frames so that checks can fall just before or on the due
 * frame. The scheduler tests cover scaled time, stopping, and the loss of an owner. The last test
 * stands outside the fixture and covers Random's ranges, seeding and scripted draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Owner : ComponentT<Owner> {};

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        owner = GameObject::Create("owner")->AddComponent<Owner>();
    }
    void TearDown() override { World::Reset(); }
    static void Run(float seconds, float dt = 0.1f) {
        // Stops 0.0001 s short of the target so that rounding in the summed dt cannot add a frame:
        // Run(0.9f) makes 9 steps of 0.1 s.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            World::Get().Step(dt);
    }
    Owner* owner = nullptr;
};

TEST_F(SchedulerTest, RoutineWaitsScaledSecondsAndStopsWithTimeScaleZero) {
    std::vector<std::string> log;
    Scheduler::Start(owner, Routine()
                                .Then([&] { log.push_back("begin"); })
                                .Wait(1.0f)
                                .Then([&] { log.push_back("one"); })
                                .Wait(0.5f)
                                .Then([&] { log.push_back("two"); }));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});  // first steps run at once
    // Ends one frame short of the 1 s wait, so the next 0.1 s of scaled time decides.
    Run(0.9f);
    EXPECT_EQ(log.size(), 1u);
    Time::SetTimeScale(0.0f);
    // Fifty frames at scale zero add nothing to the wait; 0.1 s is still left afterwards.
    Run(5.0f);
    EXPECT_EQ(log.size(), 1u);
    Time::SetTimeScale(1.0f);
    Run(0.1f);
    EXPECT_EQ(log.back(), "one");
    // The second wait counts from the frame that ended the first, so it takes five more frames.
    Run(0.5f);
    EXPECT_EQ(log.back(), "two");
}

TEST_F(SchedulerTest, StoppedOrOwnerlessRoutinesNeverResume) {
    int stoppedRan = 0;
    int destroyedRan = 0;
    int deactivatedRan = 0;
    RoutineHandle h = Scheduler::Start(owner, Routine().Wait(0.2f).Then([&] { ++stoppedRan; }));
    EXPECT_TRUE(Scheduler::IsRunning(h));
    Scheduler::Stop(h);
    EXPECT_FALSE(Scheduler::IsRunning(h));

    Owner* doomed = GameObject::Create("doomed")->AddComponent<Owner>();
    Scheduler::Start(doomed, Routine().Wait(0.2f).Then([&] { ++destroyedRan; }));
    Destroy(doomed->gameObject());

    GameObject* sleeper = GameObject::Create("sleeper");
    Owner* s = sleeper->AddComponent<Owner>();
    Scheduler::Start(s, Routine().Wait(0.2f).Then([&] { ++deactivatedRan; }));
    // Switching off drops the routine at once, and switching back on before any frame runs does
    // not revive it.
    sleeper->SetActive(false);
    sleeper->SetActive(true);

    Run(1.0f);
    // The counters only grow, so a zero sum means that none of the three ran.
    EXPECT_EQ(stoppedRan + destroyedRan + deactivatedRan, 0);
    EXPECT_EQ(Scheduler::RunningCount(), 0u);
}

TEST_F(SchedulerTest, DelayedCallsRunOnceOnScaledTime) {
    int calls = 0;
    Scheduler::Invoke(
        owner, [&] { ++calls; }, 0.3f);
    Time::SetTimeScale(0.0f);
    // Far longer than the 0.3 s delay, but none of it counts at scale zero; the full delay
    // remains.
    Run(2.0f);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(1.0f);
    Run(0.3f);
    EXPECT_EQ(calls, 1);
    Run(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, RepeatStepDecidesItsOwnWaits) {
    int n = 0;
    bool done = false;
    Scheduler::Start(owner, Routine()
                                .Repeat([&] {
                                    // The first call happens inside Start, making n 1. Each 0.1 s
                                    // frame then makes one more call: 2 after the first Run, 3
                                    // after the second.
                                    ++n;
                                    // Finish ends only the repeat; the chain goes on to its next
                                    // step in the same frame, so done is set as n reaches 3.
                                    return n < 3 ? Wait::Seconds(0.1f) : Wait::Finish();
                                })
                                .Then([&] { done = true; }));
    Run(0.1f);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(done);
    Run(0.1f);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(done);
}

TEST(RandomTest, RangesAndScriptedDraws) {
    Random::Seed(42);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        // The integer range excludes its upper bound, while the float range below may return it.
        ASSERT_LT(v, 3);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    Random::Seed(7);
    const int a = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);

    Random::SetSource(std::make_unique<ScriptedRandom>(std::vector<int>{2, 9}));
    EXPECT_EQ(Random::Range(0, 3), 2);
    // The script hands out 2, then 9. A scripted value outside 0 to 2 throws instead of being
    // clamped, so a wrong script cannot go unnoticed.
    EXPECT_THROW(Random::Range(0, 3), std::logic_error);  // 9 is out of range
    // The source is shared by all callers of Random, so the script must not stay in place after
    // this test.
    Random::Reset();
}

}  // namespace
