// Animator: states, triggers, exit transitions, behaviours, events, colour, templates.

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorStateInfo;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Counts how often an animation event reaches it. Being a component, it can be destroyed before
// the event is due and is copied along with a template, and tests below use both.
class Listener : public engine::ComponentT<Listener> {
  public:
    void OnAnimationOver() { ++calls; }
    int calls = 0;
};

// Builds a clip of black whose alpha runs evenly between two keys. The length is also the time of
// the second key, so the fade ends exactly with the clip: Fade(0, 1, 0.5f) has alpha 0.5 after
// 0.25 seconds.
AnimationClip Fade(float fromAlpha, float toAlpha, float length) {
    AnimationClip c;
    c.length = length;
    c.color = {{0.0f, Color{0, 0, 0, fromAlpha}}, {length, Color{0, 0, 0, toAlpha}}};
    return c;
}

// The animated switch between scenes: idle, closing (fades in, then tells its owner) and
// opening (fades out, then back to idle).
class SceneTransitionAnimator : public tween_test::WorldTest {
  protected:
    // The base SetUp empties the world and so must run before anything is made. "Idle" is added
    // first and is the state the animator starts in. The closing event sits at 0.5, the very end
    // of its clip, so it has to fire even though the state does not loop.
    void SetUp() override {
        WorldTest::SetUp();
        go = Make("Transition");
        listener = go->AddComponent<Listener>();
        anim = go->AddComponent<Animator>();
        anim->AddState("Idle");
        anim->AddState("Closing", Fade(0, 1, 0.5f));
        anim->AddState("Opening", Fade(1, 0, 0.5f));
        anim->AddTransition(Animator::kAnyState, "Closing", "sceneClosing");
        anim->AddTransition(Animator::kAnyState, "Opening", "sceneOpening");
        anim->AddExitTransition("Opening", "Idle");
        anim->AddEvent("Closing", 0.5f, listener, &Listener::OnAnimationOver);
        anim->SetColorTarget([this](GameObject&, Color c) { alpha = c.a; });
    }
    // These three belong to the world, which frees them when it is reset; the fixture just points
    // to them.
    GameObject* go = nullptr;
    Listener* listener = nullptr;
    Animator* anim = nullptr;
    // No fade gives a negative alpha, so -1 means that no colour has arrived yet.
    float alpha = -1.0f;
};

TEST_F(SceneTransitionAnimator, ClosingPlaysToItsEndAndCallsItsEventOnce) {
    Step(0.1f);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    anim->SetTrigger("sceneClosing");
    Step(0.1f);  // taken in this frame: the first frame of the fade shows at once
    EXPECT_EQ(anim->CurrentStateName(), "Closing");
    EXPECT_FALSE(anim->IsTriggerSet("sceneClosing"));
    EXPECT_NEAR(alpha, 0.0f, 1e-5f);
    // Entering the state used none of the fade, so this is its first quarter second out of half a
    // second: alpha 0.5, with the event still to come. The 0.3 seconds after it reach 0.55 and
    // pass the end.
    Run(0.25f);
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
    EXPECT_EQ(listener->calls, 0);
    Run(0.3f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_NEAR(alpha, 1.0f, 1e-5f);
    Run(1.0f);  // a state that does not loop rests at its end
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(anim->CurrentStateName(), "Closing");
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f, 1e-5f);
}

// The exit transition needs no trigger: 0.6 seconds outlast the half-second fade and the animator
// returns by itself. "Idle" has no colour curve, so the last alpha, 0, stays.
TEST_F(SceneTransitionAnimator, OpeningGoesBackToIdleAtItsEnd) {
    anim->SetTrigger("sceneOpening");
    Step(0.1f);
    EXPECT_EQ(anim->CurrentStateName(), "Opening");
    Run(0.6f);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_NEAR(alpha, 0.0f, 1e-5f);
}

TEST_F(SceneTransitionAnimator, StopsWithGameTime) {
    anim->SetTrigger("sceneClosing");
    Step(0.1f);
    // With the scale at 0, frames still run but game time stands still: 2 seconds, four times the
    // fade, must not bring the event. Back at 1, the fade goes on from where it stopped.
    engine::Time::SetTimeScale(0.0f);
    Run(2.0f);
    EXPECT_EQ(listener->calls, 0);
    engine::Time::SetTimeScale(1.0f);
    Run(0.6f);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(SceneTransitionAnimator, AnEventOfADestroyedComponentIsSkipped) {
    // The event was tied to this listener in SetUp. From here on the member points to freed
    // memory, so the test checks the state and does not read the call count.
    engine::DestroyImmediate(listener);
    anim->SetTrigger("sceneClosing");
    Run(1.0f);  // the sanitizer build would catch a call into the freed component
    EXPECT_EQ(anim->CurrentStateName(), "Closing");
}

class AnimatorTest : public tween_test::WorldTest {};

// A place button on the map: resting until told to flash, then pulsing for ever.
TEST_F(AnimatorTest, FlashTriggerStartsALoopingPulse) {
    GameObject* button = Make("Place");
    auto* anim = button->AddComponent<Animator>();
    AnimationClip pulse;
    pulse.length = 1.0f;
    pulse.loop = true;
    // Scale climbs from 1 to 2 and returns within a second, so a quarter second in it is 1.5. Both
    // ends are equal, which lets the loop close without a jump. Z is 1 in every key and must stay
    // 1.
    pulse.scale = {{0.0f, {1, 1, 1}}, {0.5f, {2, 2, 1}}, {1.0f, {1, 1, 1}}};
    anim->AddState("Normal");
    anim->AddState("Flash", pulse);
    anim->AddTransition(Animator::kAnyState, "Flash", "Flash");
    Step(0.1f);
    EXPECT_EQ(button->LocalScale(), Vector3::One());  // a state without curves leaves it alone
    anim->SetTrigger("Flash");
    Step(0.1f);
    Run(0.25f);
    EXPECT_NEAR(button->LocalScale().x, 1.5f, 1e-3f);
    Run(1.0f);  // one pass later: the same again
    EXPECT_NEAR(button->LocalScale().x, 1.5f, 1e-3f);
    // Normalized time keeps counting over the passes: one full pass and a quarter give 1.25, not
    // 0.25.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f, 1e-3f);
    EXPECT_EQ(button->LocalScale().z, 1.0f);
}

// A pulse at fewer poses a second than frames holds each pose over the frames between.
TEST_F(AnimatorTest, APulseAtAFewPosesASecondHoldsEachPoseUntilTheNext) {
    GameObject* button = Make("Place");
    auto* anim = button->AddComponent<Animator>();
    AnimationClip pulse;
    pulse.length = 1.0f;
    pulse.loop = true;
    pulse.scale = {{0.0f, {1, 1, 1}}, {1.0f, {2, 2, 1}}};
    // One pose each quarter second. Scale is 1 plus the time, so the poses are 1, 1.25 and 1.5;
    // frames 16 and 32 bring the second and third, and the one at 0.75 would need frame 48. A step
    // of 1/64 is exact in binary, which allows the exact comparison below.
    pulse.posesPerSecond = 4.0f;
    anim->AddState("Flash", pulse);
    Step(1.0f / 64.0f);  // enters the state at its start
    std::vector<float> seen;
    for (int i = 0; i < 40; ++i) {
        Step(1.0f / 64.0f);
        // Notes a scale just when it changes. A pose that was not held would show up as extra
        // values in the list.
        if (seen.empty() || seen.back() != button->LocalScale().x)
            seen.push_back(button->LocalScale().x);
    }
    // 40 frames of 1/64 s reach 0.64 s of the pass: the poses of 0, 0.25 and 0.5 s.
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 1.25f, 1.5f}));
}

// A talking figure: line triggers go from anywhere to their state, "Idle" comes back.
TEST_F(AnimatorTest, TriggersChooseTheirTransitionAndWaitUntilOneCanTakeThem) {
    GameObject* hero = Make("Hero");
    auto* anim = hero->AddComponent<Animator>();
    AnimationClip loop;
    loop.loop = true;
    anim->AddState("Idle", loop);
    anim->AddState("Talk", loop);
    anim->AddState("Wave");
    anim->AddTransition(Animator::kAnyState, "Idle", "Idle");
    anim->AddTransition(Animator::kAnyState, "Talk", "Talk");
    anim->AddTransition("Talk", "Wave", "Wave");  // only while talking

    // One frame of the table below; a null trigger stands for a frame in which nothing is set.
    struct Case {
        const char* trigger;
        const char* expected;
    };
    const Case cases[] = {
        {"Talk", "Talk"},  {"Idle", "Idle"}, {"Idle", "Idle"},  // re-entering is fine
        {"Wave", "Idle"},                                       // not from Idle: it waits
        {"Talk", "Talk"},                                       // ...
        {nullptr, "Wave"},  // ...and is taken as soon as the figure talks
    };
    Step(0.1f);
    // The rows are one continuous story, so their order matters. "Wave" is set while idle and
    // finds no transition; it stays set while "Talk" is entered, and the next frame takes it from
    // there.
    for (const Case& c : cases) {
        if (c.trigger)
            anim->SetTrigger(c.trigger);
        Step(0.1f);
        EXPECT_EQ(anim->CurrentStateName(), c.expected) << (c.trigger ? c.trigger : "(none)");
    }
    anim->SetTrigger("Wave");
    // No frame runs between setting and resetting, so the trigger is withdrawn before a transition
    // could use it.
    anim->ResetTrigger("Wave");
    EXPECT_FALSE(anim->IsTriggerSet("Wave"));
}

TEST_F(AnimatorTest, PlayEntersAStateAtOnceAndIgnoresUnknownNames) {
    GameObject* go = Make();
    auto* anim = go->AddComponent<Animator>();
    AnimationClip grow;
    grow.scale = {{0.0f, {0, 0, 0}}, {1.0f, {1, 1, 1}}};
    anim->AddState("Idle");
    anim->AddState("Grow", grow);
    // The last argument is the starting point within the clip: 0.5 lies midway between the keys 0
    // and 1, so the scale is 0.5. No frame is stepped before the checks, so Play itself must enter
    // the state and apply its pose.
    anim->Play("Grow", -1, 0.5f);
    EXPECT_EQ(anim->CurrentStateName(), "Grow");
    EXPECT_NEAR(go->LocalScale().x, 0.5f, 1e-5f);
    // Clears earlier lines so that the name found in the log comes from the call below. An unknown
    // state is reported and leaves the current one in place.
    engine::Log::Clear();
    anim->Play("Missing");
    EXPECT_EQ(anim->CurrentStateName(), "Grow");
    EXPECT_TRUE(engine::Log::Contains("Missing"));
}

// Picks one of its states at random in the game; here a fixed choice stands in for the draw.
class PlayOther : public engine::StateMachineBehaviourT<PlayOther> {
  public:
    explicit PlayOther(std::string next) : next_(std::move(next)) {}
    // Notes the entry before asking for the next state, so the record is complete even if that
    // request leads to further entries.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) override {
        entered.push_back(info.name);
        ++enters;
        animator.Play(next_, layer);
    }
    std::vector<std::string> entered;
    int enters = 0;

  private:
    std::string next_;
};

TEST_F(AnimatorTest, BehavioursHearTheEntryAndMayPlayAnotherState) {
    GameObject* go = Make();
    auto* anim = go->AddComponent<Animator>();
    anim->AddState("Hub");
    anim->AddState("Spin");
    // The first argument is the state that gets the behaviour, the second goes to the PlayOther
    // constructor. The returned pointer is the instance that runs, so its records can be read
    // afterwards.
    auto* behaviour = anim->AddBehaviour<PlayOther>("Hub", "Spin");
    anim->AddTransition(Animator::kAnyState, "Hub", "again");
    Step(0.1f);  // the default state is entered on the first run
    EXPECT_EQ(behaviour->entered, (std::vector<std::string>{"Hub"}));
    EXPECT_EQ(anim->CurrentStateName(), "Spin");
    // From "Spin" the trigger leads back to "Hub", whose behaviour moves on to "Spin" within the
    // same frame. The final state is the same as before, so the second entry shows just in the
    // count.
    anim->SetTrigger("again");
    Step(0.1f);
    EXPECT_EQ(behaviour->enters, 2);
    EXPECT_EQ(anim->CurrentStateName(), "Spin");
}

// Each entry asks for the other state, A for B and B for A, which would go on without end. The
// animator has to break off, log an error and still be in some state on the next frame.
TEST_F(AnimatorTest, StatesPlayingEachOtherInACircleAreStopped) {
    GameObject* go = Make();
    auto* anim = go->AddComponent<Animator>();
    anim->AddState("A");
    anim->AddState("B");
    anim->AddBehaviour<PlayOther>("A", "B");
    anim->AddBehaviour<PlayOther>("B", "A");
    engine::Log::Clear();
    Step(0.1f);
    EXPECT_TRUE(engine::Log::ContainsError("keep playing each other"));
    Step(0.1f);  // and the animator still runs afterwards
    EXPECT_FALSE(anim->CurrentStateName().empty());
}

TEST_F(AnimatorTest, EventsFireAtTheirTimeInEveryPass) {
    GameObject* go = Make();
    auto* anim = go->AddComponent<Animator>();
    AnimationClip loop;
    loop.length = 1.0f;
    loop.loop = true;
    anim->AddState("Loop", loop);
    std::vector<std::string> calls;
    anim->AddEvent("Loop", 0.0f, [&] { calls.push_back("begin"); });
    anim->AddEvent("Loop", 0.5f, [&] { calls.push_back("middle"); });
    Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin"}));
    // The first step entered the state at time 0 and fired "begin". This run ends exactly at 0.5
    // and fires "middle"; the next second ends at 1.5, passing "begin" at 1.0 and "middle" at 1.5.
    Run(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "middle"}));
    Run(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "middle", "begin", "middle"}));
    // A frame longer than a pass still calls each event once per pass, in order.
    calls.clear();
    // Goes from 1.5 to 3.5 in one frame, over the events at 2.0, 2.5, 3.0 and 3.5. The "middle" at
    // 1.5 was called by the frame that ended there and must not come again.
    Step(2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "middle", "begin", "middle"}));
}

TEST_F(AnimatorTest, AnEventMayDestroyTheAnimatedObject) {
    GameObject* go = Make();
    auto* anim = go->AddComponent<Animator>();
    AnimationClip once;
    once.length = 0.5f;
    anim->AddState("Once", once);
    int after = 0;
    // Both events are due at the same time. The first destroys the object together with its
    // animator, so the second must be dropped, and the remaining frames must run without the
    // object.
    anim->AddEvent("Once", 0.25f, [go] { engine::DestroyImmediate(go); });
    anim->AddEvent("Once", 0.25f, [&] { ++after; });
    Run(1.0f);
    EXPECT_EQ(after, 0);
}

TEST_F(AnimatorTest, FunctionEventsWithADestroyedOwnerAreSkipped) {
    GameObject* go = Make();
    GameObject* owner = Make("Owner");
    auto* anim = go->AddComponent<Animator>();
    anim->AddState("S");
    int calls = 0;
    // The function itself does not touch the owner; passing it as the last argument is what ties
    // the event to its life. At time 0 the event would be due on entry, so the owner is destroyed
    // before the first step.
    anim->AddEvent(
        "S", 0.0f, [&] { ++calls; }, owner);
    engine::DestroyImmediate(owner);
    Step(0.1f);
    EXPECT_EQ(calls, 0);
}

// Takes colour through the AnimatedColor interface, with no colour target set on the animator. It
// starts white, so a red of 0 later shows that the clip's colour arrived and not just its alpha.
class Tinted : public engine::ComponentT<Tinted>, public engine::AnimatedColor {
  public:
    void SetAnimatedColor(Color c) override { color = c; }
    Color color = Color::White();
};

TEST_F(AnimatorTest, ColourGoesToComponentsThatTakeIt) {
    GameObject* go = Make();
    auto* tint = go->AddComponent<Tinted>();
    auto* anim = go->AddComponent<Animator>();
    anim->AddState("Fade", Fade(1.0f, 0.0f, 1.0f));
    Step(0.1f);
    Run(0.25f);
    EXPECT_NEAR(tint->color.a, 0.75f, 1e-3f);
    EXPECT_EQ(tint->color.r, 0.0f);
}

TEST_F(AnimatorTest, PositionCurvesAddToWhereCodePutsTheObject) {
    GameObject* go = Make();
    go->SetLocalPosition({5, 0, 0});
    auto* anim = go->AddComponent<Animator>();
    AnimationClip bob;
    bob.length = 1.0f;
    bob.loop = true;
    bob.position = {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1.0f, {0, 0, 0}}};
    anim->AddState("Bob", bob);
    Step(0.1f);
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().y, 0.5f, 1e-3f);
    // The position read here already holds the curve's offset of 0.5. A quarter second later the
    // offset is 1, and y must be 1, not 1.5: each frame replaces the previous offset instead of
    // adding to it, while the 10 added by code stays.
    go->SetLocalPosition(go->LocalPosition() + Vector3{10, 0, 0});  // moved by game code
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().x, 15.0f, 1e-4f);
    EXPECT_NEAR(go->LocalPosition().y, 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, CopiesFromATemplateGetTheirOwnBehavioursAndEvents) {
    GameObject* tmpl = GameObject::CreateTemplate("Figure");
    auto* listener = tmpl->AddComponent<Listener>();
    auto* anim = tmpl->AddComponent<Animator>();
    AnimationClip once;
    once.length = 0.5f;
    anim->AddState("Hub");
    anim->AddState("Talk", once);
    anim->AddBehaviour<PlayOther>("Hub", "Talk");
    // The event is bound to the template's own listener. Each copy must have it bound to the
    // listener of the copy instead, or the calls of both would end up on the template.
    anim->AddEvent("Talk", 0.25f, listener, &Listener::OnAnimationOver);

    GameObject* a = engine::Instantiate(tmpl);
    GameObject* b = engine::Instantiate(tmpl);
    Run(0.5f);
    EXPECT_EQ(a->GetComponent<Listener>()->calls, 1);
    EXPECT_EQ(b->GetComponent<Listener>()->calls, 1);
    EXPECT_EQ(listener->calls, 0);  // the template is never animated nor called
    EXPECT_EQ(a->GetComponent<Animator>()->CurrentStateName(), "Talk");
    // An empty name means that no state was entered: the template's animator did not start while
    // its copies ran.
    EXPECT_EQ(anim->CurrentStateName(), "");
}

}  // namespace
