// The order of one whole frame, every moment and every per-frame system written to one journal,
// so that a moment moved to the wrong place in the frame shows as a changed line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string> journal;
using Journal = std::vector<std::string>;

class FrameProbe : public ComponentT<FrameProbe> {
  public:
    bool destroyInUpdate = false;

    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (destroyInUpdate) {
            destroyInUpdate = false;
            Destroy(gameObject());
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* what) { journal.push_back(gameObject()->Name() + "." + what); }
};

class FrameOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Log::SetEcho(false);
        journal.clear();
        World& w = World::Get();
        w.AddSystem(World::Phase::FixedStep, [] { journal.push_back("system.FixedStep"); });
        w.AddSystem(World::Phase::EarlyUpdate, [] { journal.push_back("system.EarlyUpdate"); });
        w.AddSystem(World::Phase::AfterUpdate, [] { journal.push_back("system.AfterUpdate"); });
        w.AddSystem(World::Phase::EndOfFrame, [] { journal.push_back("system.EndOfFrame"); });
    }
    void TearDown() override {
        World::Reset();
        Log::SetEcho(true);
    }
};

TEST_F(FrameOrderTest, EveryMomentAndSystemHasItsPlaceInTheFrame) {
    FrameProbe* a = GameObject::Create("a")->AddComponent<FrameProbe>();
    GameObject::Create("b")->AddComponent<FrameProbe>();
    // A delayed call due in this frame runs with the scheduled work, after every Update.
    Scheduler::Invoke(
        a, [] { journal.push_back("delayed call"); }, 0.0f);
    Time::SetFixedDeltaTime(0.1f);  // one fixed step in the first frame
    journal.clear();

    World::Get().Step(0.1f);
    EXPECT_EQ(journal, (Journal{"a.Start", "b.Start",                  // before the first steps
                                "a.FixedUpdate", "b.FixedUpdate",      // fixed step: components,
                                "system.FixedStep",                    //   then physics
                                "system.EarlyUpdate",                  // input
                                "a.Update", "b.Update",                //
                                "delayed call", "system.AfterUpdate",  // scheduled work, tweens
                                "a.LateUpdate", "b.LateUpdate",        //
                                "system.EndOfFrame"}));

    // Without a fixed step this frame, and with a destroy asked for during Update: it happens
    // after LateUpdate, before the end-of-frame systems.
    a->destroyInUpdate = true;
    Time::SetFixedDeltaTime(1.0f);
    journal.clear();
    World::Get().Step(0.1f);
    EXPECT_EQ(journal, (Journal{"system.EarlyUpdate", "a.Update", "b.Update", "system.AfterUpdate",
                                "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy",
                                "system.EndOfFrame"}));
}

}  // namespace
