// A tween callback that throws is logged with the tween's object; the tween update goes on for
// every other tween, and the frame goes on after it.

#include <stdexcept>
#include <string>

#include "TweenFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

using engine::GameObject;
using engine::Log;
using engine::Sequence;
using engine::Tween;
using engine::Vector3;

namespace {

// Plants callbacks that throw in tweens and animators, then checks that the error reached the log,
// that the objects beside the faulty one finished their motion and that no exception left the
// world's step. The set-up silences and empties the log, so the errors a test reads are its own.
// Frames drives the world and counts the exceptions that get out instead of letting them end the
// test; the count is compared with zero afterwards.
class TweenErrorTest : public tween_test::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The echo is switched back on for tests that run later in the same process.
        Log::SetEcho(true);
    }
    int escaped = 0;
    void Frames(float seconds) {
        // 1/64 is exact in binary, so the sum in t does not drift: 0.5 seconds make exactly 32
        // frames, and 0.2 seconds make 13, the last one starting at 0.1875.
        const float dt = 1.0f / 64.0f;
        for (float t = 0; t < seconds; t += dt) {
            try {
                Step(dt);
            } catch (const std::exception&) {
                ++escaped;
            }
        }
    }
};

[[noreturn]] void Boom() {
    throw std::runtime_error("tween boom");
}

TEST_F(TweenErrorTest, AThrowingCallbackDoesNotStopTheOtherTweensOrItsOwn) {
    struct Case {
        const char* name;
        void (*make)(GameObject* mover);
        bool reachesItsEnd;  // the throwing tween itself still arrives
    };
    const Case cases[] = {
        {"OnPlay",
         [](GameObject* m) {
             Tween::MoveLocal(m, {1, 0, 0}, 0.25f).OnPlay(Boom);
         },
         true},
        {"OnStart",
         [](GameObject* m) {
             Tween::MoveLocal(m, {1, 0, 0}, 0.25f).OnStart(Boom);
         },
         true},
        {"OnComplete",
         [](GameObject* m) {
             Tween::MoveLocal(m, {1, 0, 0}, 0.25f).OnComplete(Boom);
         },
         true},
        {"sequence callback",
         [](GameObject* m) {
             // Throws both before and after the move, so the sequence has to get past its first
             // callback for the mover to arrive at all.
             Sequence::Create()
                 .AppendCallback(Boom)
                 .Append(Tween::MoveLocal(m, {1, 0, 0}, 0.25f))
                 .AppendCallback(Boom);
         },
         true},
        {"setter",
         [](GameObject* m) {
             // The setter throws before it writes anything, and the mover is passed only as the
             // tween's object, so its position stays at 0.
             Tween::To<float>([] { return 0.0f; }, [](float) { Boom(); }, 1.0f, 0.25f, m);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs again for each case although the framework has already called it once: a fresh
        // world and an empty log keep one case's errors from satisfying the next case's checks.
        SetUp();
        GameObject* mover = Make("mover");
        c.make(mover);
        // Made after the mover, with its tween started after the faulty one, so an update that
        // stopped at the exception could leave it behind.
        GameObject* witness = Make("witness");
        bool witnessDone = false;
        Tween::MoveLocal(witness, {2, 0, 0}, 0.25f).OnComplete([&] { witnessDone = true; });
        Frames(0.5f);
        EXPECT_EQ(escaped, 0);
        EXPECT_TRUE(witnessDone);
        EXPECT_FLOAT_EQ(witness->LocalPosition().x, 2.0f);
        EXPECT_EQ(mover->LocalPosition().x, c.reachesItsEnd ? 1.0f : 0.0f);
        EXPECT_TRUE(Log::ContainsError("tween boom"));
        EXPECT_EQ(engine::Tweens::PlayingCount(), 0);
        // A failing setter stops its tween: it is logged once, not every frame.
        if (!c.reachesItsEnd) {
            EXPECT_TRUE(Log::ContainsError("'mover'"));
            // The count covers the whole log, so the witness must not have logged anything either.
            EXPECT_EQ(Log::Lines().size(), 1u);
        }
    }
}

TEST_F(TweenErrorTest, TheErrorNamesTheTweensObject) {
    GameObject* mover = Make("mover");
    Tween::MoveLocal(mover, {1, 0, 0}, 0.1f).OnComplete(Boom);
    Frames(0.2f);
    EXPECT_TRUE(Log::ContainsError("OnComplete of 'mover'"));
    EXPECT_TRUE(Log::ContainsError("tween boom"));
}

// Both hooks throw, with different texts, so the log shows which of them was called.
struct ThrowingBehaviour : engine::StateMachineBehaviourT<ThrowingBehaviour> {
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
        throw std::runtime_error("enter boom");
    }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
        throw std::runtime_error("exit boom");
    }
};

// Animation events and state behaviours are callbacks too: a throwing one leaves its
// animator playing on, and the animators after it their frame.
TEST_F(TweenErrorTest, AThrowingAnimationCallbackLeavesTheAnimatorsPlaying) {
    engine::AnimationClip clip;
    clip.length = 0.25f;
    GameObject* broken = Make("broken");
    auto* a = broken->AddComponent<engine::Animator>();
    a->AddState("Blink", clip);
    a->AddState("Rest");
    a->AddExitTransition("Blink", "Rest");
    a->AddBehaviour<ThrowingBehaviour>("Blink");
    a->AddEvent("Blink", 0.1f, Boom);
    a->SetDefaultState("Blink");
    GameObject* fine = Make("fine");
    auto* b = fine->AddComponent<engine::Animator>();
    b->AddState("Blink", clip);
    int heard = 0;
    b->AddEvent("Blink", 0.1f, [&heard] { ++heard; });
    b->SetDefaultState("Blink");
    // In frames of 1/64 second the event at 0.1 falls between the sixth and seventh step of the
    // clip, and the clip ends after sixteen, so 32 frames cover entry, event and exit.
    Frames(0.5f);
    EXPECT_EQ(escaped, 0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(a->CurrentStateName(), "Rest");  // its exit transition was still taken
    EXPECT_TRUE(Log::ContainsError("OnStateEnter of 'broken' (Animator) failed: enter boom"));
    EXPECT_TRUE(Log::ContainsError("OnStateExit of 'broken' (Animator) failed: exit boom"));
    EXPECT_TRUE(Log::ContainsError("animation event of 'broken' (Animator) failed: tween boom"));
}

}  // namespace
