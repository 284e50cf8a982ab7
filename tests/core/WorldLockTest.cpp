// While a frame runs (or a scene is being built) the world is locked: the changes that would
// free objects under the code that asked for them are refused with an error naming the call.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Runs `act` from its Update once, and records whether it was still alive right after.
class Actor : public ComponentT<Actor> {
  public:
    static inline std::function<void()> act;
    static inline int acted = 0;
    static inline bool aliveAfter = false;
    void Update() override {
        if (!act || acted > 0)
            return;
        const ObjectId me = GetInstanceId();
        ++acted;
        act();
        aliveAfter = Object::IsAlive(me);
        ++calls;  // the caller goes on using itself, as real code does (ASan sees a freed one)
    }
    int calls = 0;
};

class WorldLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Log::SetEcho(false);
        Log::Clear();
        Actor::act = nullptr;
        Actor::acted = 0;
        Actor::aliveAfter = false;
        SceneManager::SetBuildList({
            {"First", [](Scene&) { GameObject::Create("actor")->AddComponent<Actor>(); }},
            {"Second", [](Scene&) { GameObject::Create("second-only"); }},
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    }
    void TearDown() override {
        Actor::act = nullptr;
        World::Reset();
        SceneManager::SetBuildList({});
        Log::SetEcho(true);
    }
};

TEST_F(WorldLockTest, LoadingNowDuringAFrameBecomesTheEndOfFrameLoad) {
    Ref<GameObject> actor = FindGameObject("actor");
    bool accepted = false;
    Actor::act = [&] { accepted = SceneManager::LoadSceneNow("Second"); };
    World::Get().Step(0.02f);
    EXPECT_EQ(Actor::acted, 1);
    EXPECT_TRUE(Actor::aliveAfter);  // not freed under its own Update
    EXPECT_TRUE(accepted);           // the load still happens, at the end of the frame
    EXPECT_TRUE(Log::ContainsError("LoadSceneNow('Second') was called during a frame"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    EXPECT_FALSE(actor);
    EXPECT_NE(FindGameObject("second-only"), nullptr);
}

TEST_F(WorldLockTest, ResetAndReplacingTheBuildListAreRefusedDuringAFrame) {
    Ref<GameObject> actor = FindGameObject("actor");
    Actor::act = [] {
        World::Reset();
        SceneManager::SetBuildList({{"Elsewhere", nullptr}});
    };
    World::Get().Step(0.02f);
    EXPECT_EQ(Actor::acted, 1);
    EXPECT_TRUE(Actor::aliveAfter);
    EXPECT_TRUE(actor);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
    EXPECT_EQ(SceneManager::BuildIndexOf("Elsewhere"), -1);
    EXPECT_TRUE(Log::ContainsError("World::Reset was called during a frame"));
    EXPECT_TRUE(Log::ContainsError("SetBuildList was called during a frame"));
    // The frame ended normally, and outside a frame both work again.
    World::Get().Step(0.02f);
    EXPECT_FALSE(World::Get().InStep());
    SceneManager::SetBuildList({{"Elsewhere", nullptr}});
    EXPECT_EQ(SceneManager::BuildIndexOf("Elsewhere"), 0);
    World::Reset();
    EXPECT_FALSE(actor);
}

TEST_F(WorldLockTest, ASceneBuilderCannotLoadOrResetEither) {
    SceneManager::SetBuildList({
        {"Nested",
         [](Scene&) {
             GameObject::Create("nested-only");
             SceneManager::LoadSceneNow("Second");
             World::Reset();
         }},
        {"Second", [](Scene&) { GameObject::Create("second-only"); }},
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Nested"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Nested");
    EXPECT_NE(FindGameObject("nested-only"), nullptr);
    EXPECT_TRUE(Log::ContainsError("LoadSceneNow('Second') was called while a scene is built"));
    EXPECT_TRUE(Log::ContainsError("World::Reset was called while a scene is built"));
    // The load asked for in the builder is done by the next frame's end.
    World::Get().Step(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
}

// Outside a frame the world is locked too while it delivers a moment (AddComponent's Awake).
class ResetsOnAwake : public ComponentT<ResetsOnAwake> {
  public:
    void Awake() override {
        reset = World::Reset();
        changed = SceneManager::SetBuildList({});
    }
    static inline bool reset = true, changed = true;
};

TEST_F(WorldLockTest, AMomentDeliveredOutsideAFrameCannotResetEither) {
    Ref<GameObject> actor = FindGameObject("actor");
    ResetsOnAwake* c = GameObject::Create("resetter")->AddComponent<ResetsOnAwake>();
    EXPECT_FALSE(ResetsOnAwake::reset);
    EXPECT_FALSE(ResetsOnAwake::changed);
    EXPECT_TRUE(Object::IsAlive(c->GetInstanceId()));
    EXPECT_TRUE(actor);
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
    EXPECT_TRUE(Log::ContainsError("World::Reset was called from a component's callback"));
}

}  // namespace
