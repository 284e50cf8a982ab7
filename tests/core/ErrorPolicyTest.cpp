// One policy for game code that throws while the engine calls it: the error is logged with the
// object it came from, and everything else in the frame happens as if nothing had gone wrong.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The moment the next Thrower throws from (each of its moments throws once at most).
std::string throwIn;

class Thrower : public ComponentT<Thrower> {
  public:
    const char* TypeName() const override { return "Thrower"; }
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }

  private:
    void Maybe(const std::string& moment) {
        if (moment == throwIn)
            throw std::runtime_error("boom in " + moment);
    }
};

// Counts what a component created after the thrower still receives.
class Bystander : public ComponentT<Bystander> {
  public:
    static inline int fixed = 0, updates = 0, lates = 0, starts = 0;
    void Start() override { ++starts; }
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
};

class ErrorPolicyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Log::SetEcho(false);
        Log::Clear();
        throwIn.clear();
        Bystander::fixed = Bystander::updates = Bystander::lates = Bystander::starts = 0;
    }
    void TearDown() override {
        throwIn.clear();
        World::Reset();
        SceneManager::SetBuildList({});
        Log::SetEcho(true);
    }
    // Frames as the app runs them: an error that escapes a frame is counted, and play goes on.
    int escaped = 0;
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            try {
                World::Get().Step(dt);
            } catch (const std::exception&) {
                ++escaped;
            }
        }
    }
};

TEST_F(ErrorPolicyTest, AThrowingMomentIsLoggedWithItsObjectAndTheFrameGoesOn) {
    for (const char* moment : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                               "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(moment);
        SetUp();
        SceneManager::SetBuildList(
            {{"Next", [](Scene&) { GameObject::Create("newcomer")->AddComponent<Bystander>(); }}});
        throwIn = moment;
        // Awake and OnEnable run inside AddComponent: the caller must not see the error either.
        EXPECT_NO_THROW(GameObject::Create("thrower")->AddComponent<Thrower>());
        GameObject* bystander = GameObject::Create("bystander");
        bystander->AddComponent<Bystander>();
        DontDestroyOnLoad(bystander);
        Ref<GameObject> doomed = GameObject::Create("doomed");
        Destroy(doomed.Get());
        ASSERT_TRUE(SceneManager::LoadScene("Next"));  // unloads the thrower: OnDisable, OnDestroy

        Frames(1);  // one fixed step of 0.02 s

        EXPECT_EQ(escaped, 0);
        EXPECT_TRUE(Log::ContainsError(std::string(moment) + " of 'thrower' (Thrower)"));
        EXPECT_TRUE(Log::ContainsError(std::string("boom in ") + moment));
        // What follows the throw in its phase and in the frame still happened.
        EXPECT_EQ(Bystander::fixed, 1);
        EXPECT_EQ(Bystander::updates, 1);
        EXPECT_EQ(Bystander::lates, 1);
        EXPECT_FALSE(doomed);
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Next");
        EXPECT_NE(FindGameObject("newcomer"), nullptr);
        EXPECT_EQ(Bystander::starts, 2);  // the bystander, and the newcomer before the drawing

        Frames(2);
        EXPECT_EQ(escaped, 0);
        EXPECT_EQ(Bystander::updates, 1 + 2 * 2);
    }
}

TEST_F(ErrorPolicyTest, AThrowingSceneLoadedHandlerOrSystemDoesNotStopTheFrame) {
    SceneManager::SetBuildList(
        {{"Next", [](Scene&) { GameObject::Create("newcomer")->AddComponent<Bystander>(); }}});
    SceneManager::sceneLoaded().Add(
        [](Scene*, LoadSceneMode) { throw std::runtime_error("handler broke"); });
    for (World::Phase phase : {World::Phase::FixedStep, World::Phase::EarlyUpdate,
                               World::Phase::AfterUpdate, World::Phase::EndOfFrame}) {
        World::Get().AddSystem(phase, [] { throw std::runtime_error("system broke"); });
    }
    GameObject::Create("bystander")->AddComponent<Bystander>();
    SceneManager::LoadScene("Next");
    Frames(1);
    EXPECT_EQ(escaped, 0);
    EXPECT_TRUE(Log::ContainsError("handler broke"));
    EXPECT_TRUE(Log::ContainsError("system broke"));
    EXPECT_EQ(Bystander::updates, 1);
    EXPECT_EQ(Bystander::lates, 1);
    EXPECT_EQ(Bystander::starts, 2);  // the newcomer started although a handler threw
    EXPECT_FALSE(World::Get().InStep());
}

// A missing or broken file the game needs: handled like any error, and kept for the app.
class NeedsAFile : public ComponentT<NeedsAFile> {
  public:
    static inline const char* file = "";
    void Start() override { throw FatalError(std::string(file) + ": cannot open"); }
};

TEST_F(ErrorPolicyTest, AFatalErrorIsKeptAsTheRunsFailureTheFirstOneWinning) {
    EXPECT_EQ(FatalFailure(), std::nullopt);
    GameObject::Create("bystander")->AddComponent<Bystander>();
    NeedsAFile::file = "assets/first.json";
    GameObject::Create("reader")->AddComponent<NeedsAFile>();
    Frames(1);
    NeedsAFile::file = "assets/second.json";
    GameObject::Create("reader")->AddComponent<NeedsAFile>();
    GameObject::Create("plain")->AddComponent<Thrower>();
    throwIn = "Update";
    Frames(1);
    EXPECT_EQ(escaped, 0);
    EXPECT_EQ(Bystander::updates, 2);  // the frame went on as for any other error
    EXPECT_TRUE(Log::ContainsError("Start of 'reader' (Component) failed: assets/first.json"));
    EXPECT_TRUE(Log::ContainsError("assets/second.json"));
    EXPECT_EQ(FatalFailure(), std::optional<std::string>("assets/first.json: cannot open"));
    throwIn.clear();
    World::Reset();
    EXPECT_EQ(FatalFailure(), std::nullopt);
}

struct Owner : ComponentT<Owner> {
    const char* TypeName() const override { return "Owner"; }
};

TEST_F(ErrorPolicyTest, AThrowingDelayedCallStopsNothingElse) {
    Owner* owner = GameObject::Create("caller")->AddComponent<Owner>();
    std::vector<std::string> ran;
    Scheduler::Invoke(
        owner, [] { throw std::runtime_error("call broke"); }, 0.1f);
    Scheduler::Invoke(
        owner, [&] { ran.push_back("same frame"); }, 0.1f);
    Scheduler::Invoke(
        nullptr, [] { throw std::runtime_error("ownerless call broke"); }, 0.2f);
    Scheduler::Invoke(
        owner, [&] { ran.push_back("later"); }, 0.5f);
    Scheduler::Start(owner, Routine().Wait(0.6f).Then([&] { ran.push_back("routine"); }));
    Frames(40);
    EXPECT_EQ(escaped, 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"same frame", "later", "routine"}));
    EXPECT_TRUE(Log::ContainsError("'caller' (Owner)"));
    EXPECT_TRUE(Log::ContainsError("call broke"));
    EXPECT_TRUE(Log::ContainsError("ownerless call broke"));
    // Started after the failures, a call still runs: the scheduler is not stuck.
    Scheduler::Invoke(
        owner, [&] { ran.push_back("after"); }, 0.1f);
    Frames(10);
    EXPECT_EQ(ran.back(), "after");
    EXPECT_EQ(Scheduler::RunningCount(), 0u);
}

TEST_F(ErrorPolicyTest, ARoutineThatThrowsIsStoppedAndTheOthersGoOn) {
    struct Case {
        const char* name;
        Routine (*make)(int& after);
    };
    const Case cases[] = {
        {"step",
         [](int& after) {
             return Routine()
                 .WaitFrames(1)
                 .Then([] { throw std::runtime_error("routine broke"); })
                 .Then([&after] { ++after; });
         }},
        {"first step, run by Start",
         [](int& after) {
             return Routine()
                 .Then([] { throw std::runtime_error("routine broke"); })
                 .Then([&after] { ++after; });
         }},
        {"repeating step",
         [](int& after) {
             return Routine()
                 .Repeat([]() -> Wait { throw std::runtime_error("routine broke"); })
                 .Then([&after] { ++after; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Owner* owner = GameObject::Create("runner")->AddComponent<Owner>();
        int after = 0;
        int ticks = 0;
        RoutineHandle broken = 0;
        EXPECT_NO_THROW(broken = Scheduler::Start(owner, c.make(after)));
        Scheduler::Start(owner, Routine().Repeat([&ticks] {
            ++ticks;
            return Wait::NextFrame();
        }));
        Frames(5);
        EXPECT_EQ(escaped, 0);
        EXPECT_EQ(after, 0);
        EXPECT_FALSE(Scheduler::IsRunning(broken));
        EXPECT_EQ(ticks, 6);  // once at its start, then every frame
        EXPECT_TRUE(Log::ContainsError("'runner' (Owner)"));
        EXPECT_TRUE(Log::ContainsError("routine broke"));
        EXPECT_EQ(Log::Lines().size(), 1u);  // logged once, not every frame
    }
}

}  // namespace
