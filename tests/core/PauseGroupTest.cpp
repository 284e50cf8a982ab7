// Pause groups in the frame: which moments a paused group keeps from its members, that the
// predicate counts at once, and that membership follows the component's life.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;
Journal journal;
bool paused = false;
bool noteFixed = false;

class Beat : public ComponentT<Beat> {
  public:
    bool pauseInUpdate = false;  // sets the group's flag from inside the frame

    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (noteFixed)
            Note("FixedUpdate");
    }
    void Update() override {
        Note("Update");
        if (pauseInUpdate)
            paused = true;
    }
    void LateUpdate() override { Note("LateUpdate"); }

  private:
    void Note(const char* what) { journal.push_back(gameObject()->Name() + "." + what); }
};

class PauseGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Fresh();
    }
    void TearDown() override {
        World::Reset();
        Log::SetEcho(true);
        noteFixed = false;
    }
    // A clean world whose frames of 0.1 s hold exactly one fixed step.
    static void Fresh() {
        World::Reset();
        Time::SetFixedDeltaTime(0.1f);
        journal.clear();
        paused = false;
        group().DriveBy([] { return paused; });
    }
    static PauseGroup& group() { return PauseGroup::Named("TestPause"); }
    static Beat* Make(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Beat>();
    }
    static Journal Frame() {
        journal.clear();
        World::Get().Step(0.1f);
        return journal;
    }
};

TEST_F(PauseGroupTest, APausedGroupKeepsOnlyTheGatedMomentsFromItsMembers) {
    struct Case {
        const char* name;
        bool member;
        PauseGate gates;
        bool updates;  // while paused
        bool asksPaused;
        bool withholdsPointer;
    };
    const Case cases[] = {
        {"outsider", false, PauseGate::None, true, false, false},
        {"asker", true, PauseGate::None, true, true, false},
        {"stopped", true, PauseGate::Update, false, true, false},
        {"tapless", true, PauseGate::Pointer, true, true, true},
        {"both", true, PauseGate::Update | PauseGate::Pointer, false, true, true},
    };
    noteFixed = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Beat* beat = Make(c.name);
        if (c.member)
            group().Join(beat, c.gates);
        Frame();  // Start

        paused = true;
        const std::string n = c.name;
        Journal expected{n + ".FixedUpdate"};
        if (c.updates)
            expected.push_back(n + ".Update");
        expected.push_back(n + ".LateUpdate");
        EXPECT_EQ(Frame(), expected) << "of the frame's moments only Update is ever withheld";
        EXPECT_EQ(PauseGroup::IsPaused(beat), c.asksPaused);
        EXPECT_EQ(PauseGroup::Withholds(beat, PauseGate::Pointer), c.withholdsPointer);

        paused = false;
        EXPECT_EQ(Frame(), (Journal{n + ".FixedUpdate", n + ".Update", n + ".LateUpdate"}))
            << "the member resumes with the group";
        EXPECT_FALSE(PauseGroup::IsPaused(beat));
        EXPECT_FALSE(PauseGroup::Withholds(beat, PauseGate::Pointer));
    }
}

TEST_F(PauseGroupTest, StartIsNotWithheldAndAPauseCountsFromTheMomentItIsSet) {
    Beat* early = Make("early");
    Beat* settings = Make("settings");
    Beat* late = Make("late");
    group().Join(early, PauseGate::Update);
    group().Join(late, PauseGate::Update);
    paused = true;
    EXPECT_EQ(Frame(), (Journal{"early.Start", "settings.Start", "late.Start", "settings.Update",
                                "early.LateUpdate", "settings.LateUpdate", "late.LateUpdate"}));

    // The outsider pauses the group in its Update: the member before it has had its Update,
    // the one after it is already kept out, in the same frame.
    paused = false;
    settings->pauseInUpdate = true;
    EXPECT_EQ(Frame(), (Journal{"early.Update", "settings.Update", "early.LateUpdate",
                                "settings.LateUpdate", "late.LateUpdate"}));
    EXPECT_TRUE(paused);
}

TEST_F(PauseGroupTest, JoiningAgainLeavingAndAGroupWithoutPredicate) {
    Beat* beat = Make("beat");
    PauseGroup& other = PauseGroup::Named("OtherPause");
    bool otherPaused = false;
    other.DriveBy([&otherPaused] { return otherPaused; });
    group().Join(beat, PauseGate::Update);
    Frame();
    paused = true;

    EXPECT_TRUE(group().Has(beat));
    EXPECT_EQ(Frame(), (Journal{"beat.LateUpdate"}));

    // Joining another group moves the member: the first group no longer stops it.
    other.Join(beat, PauseGate::Update);
    EXPECT_FALSE(group().Has(beat));
    EXPECT_TRUE(other.Has(beat));
    EXPECT_EQ(Frame(), (Journal{"beat.Update", "beat.LateUpdate"}));
    otherPaused = true;
    EXPECT_EQ(Frame(), (Journal{"beat.LateUpdate"}));

    // Leaving a group it is not in changes nothing; leaving its own ends the membership.
    group().Leave(beat);
    EXPECT_TRUE(other.Has(beat));
    other.Leave(beat);
    EXPECT_FALSE(other.Has(beat));
    EXPECT_FALSE(PauseGroup::IsPaused(beat));
    EXPECT_EQ(Frame(), (Journal{"beat.Update", "beat.LateUpdate"}));

    // A group nobody drives never pauses; the same name is the same group.
    PauseGroup& undriven = PauseGroup::Named("Undriven");
    undriven.Join(beat, PauseGate::Update);
    EXPECT_FALSE(undriven.Paused());
    EXPECT_EQ(Frame(), (Journal{"beat.Update", "beat.LateUpdate"}));
    EXPECT_EQ(&PauseGroup::Named("Undriven"), &undriven);
    other.DriveBy(nullptr);
}

TEST_F(PauseGroupTest, MembershipEndsWithTheComponentAndIsNotCopied) {
    Beat* beat = Make("beat");
    group().Join(beat, PauseGate::Update);
    const ObjectId old = beat->GetInstanceId();
    DestroyImmediate(beat->gameObject());

    // The freed slots are taken again at once: the newcomer has the old index, not the
    // membership.
    Beat* next = Make("next");
    ASSERT_EQ(next->GetInstanceId().index, old.index);
    paused = true;
    EXPECT_FALSE(group().Has(next));
    EXPECT_FALSE(PauseGroup::Withholds(next, PauseGate::Update));
    EXPECT_EQ(Frame(), (Journal{"next.Start", "next.Update", "next.LateUpdate"}));

    // A copy of a member is not one; a member destroyed at the end of the frame is simply gone.
    group().Join(next, PauseGate::Update);
    GameObject* copy = Instantiate(next->gameObject());
    copy->SetName("copy");
    EXPECT_FALSE(group().Has(copy->GetComponent<Beat>()));
    Destroy(next->gameObject());
    EXPECT_EQ(Frame(),
              (Journal{"copy.Start", "copy.Update", "next.LateUpdate", "copy.LateUpdate"}));
    EXPECT_EQ(Frame(), (Journal{"copy.Update", "copy.LateUpdate"}));
}

TEST_F(PauseGroupTest, ResetForgetsMembersAndPredicatesButKeepsTheGroup) {
    Beat* beat = Make("beat");
    group().Join(beat, PauseGate::Update);
    paused = true;
    EXPECT_TRUE(group().Paused());
    PauseGroup* before = &group();

    World::Reset();
    Time::SetFixedDeltaTime(0.1f);
    EXPECT_EQ(&group(), before);
    EXPECT_FALSE(group().Paused()) << "the predicate went with the world";
    Beat* fresh = Make("fresh");
    group().DriveBy([] { return paused; });
    EXPECT_FALSE(group().Has(fresh));
    EXPECT_EQ(Frame(), (Journal{"fresh.Start", "fresh.Update", "fresh.LateUpdate"}));
}

TEST_F(PauseGroupTest, AFrozenSceneStandsStillWithItsWaitsKeptWhileKeptObjectsRunOn) {
    noteFixed = true;
    Beat* game = Make("game");
    Beat* kept = Make("kept");
    DontDestroyOnLoad(kept->gameObject());
    group().FreezeActiveScene(true);
    Frame();
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    int calls = 0;
    Scheduler::Invoke(
        game, [&calls] { ++calls; }, 0.25f);
    int frames = 0;
    Scheduler::Start(game, Routine().Repeat([&frames] {
        ++frames;
        return Wait::NextFrame();
    }));
    Frame();  // 0.1 s of the wait gone, one frame counted
    const int framesBefore = frames;

    paused = true;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Frame(), (Journal{"kept.FixedUpdate", "kept.Update", "kept.LateUpdate"}));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(frames, framesBefore) << "no frame counted while frozen";

    paused = false;
    Frame();
    EXPECT_EQ(calls, 0) << "0.15 s of the wait were left when it froze";
    EXPECT_GT(frames, framesBefore);
    Frame();
    EXPECT_EQ(calls, 1);
    group().FreezeActiveScene(false);
}

}  // namespace
