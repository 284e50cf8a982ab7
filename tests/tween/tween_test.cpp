// Single tweens: values, eases, loops, delays, controls, callbacks, targets and auto-play.

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

namespace {

// Make, Run and Step come from the base. Times passed to Run add up within a test, so each
// expected value follows from the total time since the tween was made.
class TweenTest : public tween_test::WorldTest {};

TEST_F(TweenTest, MovesWithTheDefaultOutQuadAndEndsExactly) {
    GameObject* go = Make();
    int completions = 0;
    Tween t = Tween::MoveLocal(go, {2, 4, 0}, 1.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(t.GetEase(), Ease::OutQuad);
    Run(0.5f);
    // Out-quad at half time shows three quarters of the way.
    EXPECT_NEAR(go->LocalPosition().x, 1.5f, 1e-4f);
    EXPECT_NEAR(go->LocalPosition().y, 3.0f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    // The total is now 1.1 s for a 1 s tween. The exact comparison that follows holds only if the
    // last step writes the end value itself instead of overshooting.
    Run(0.6f);
    EXPECT_EQ(go->LocalPosition(), (Vector3{2, 4, 0}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, ShortcutsMoveOnlyWhatTheyName) {
    GameObject* parent = Make("Parent");
    parent->SetLocalPosition({10, 0, 0});
    GameObject* child = GameObject::Create("Child", parent);
    child->SetLocalPosition({1, 1, 5});

    // MoveY aims at a world height while its object hangs under a moving parent. It may write y
    // alone: the child's world x goes from 11 to 16 by half time, and a tween that held it at 11
    // would leave local x at -4 instead of 1.
    Tween::MoveY(child, 3.0f, 1.0f).SetEase(Ease::Linear);
    // A single number scales all the axes alike, which is why both x and z are checked.
    Tween::Scale(child, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tween::MoveLocal(parent, {20, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(parent->Position().x, 15.0f, 1e-4f);
    // World height from 1 to 3; x and z stay where the parent takes them.
    EXPECT_NEAR(child->Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(child->LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(child->LocalPosition().z, 5.0f, 1e-4f);
    EXPECT_NEAR(child->LocalScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(child->LocalScale().z, 0.5f, 1e-4f);
}

TEST_F(TweenTest, RotationTurnsTheShorterWayOnEveryAxis) {
    GameObject* go = Make();
    go->SetLocalEulerAngles({0, 0, 350});
    // From 350 the short way to 10 is +20 degrees, so half time stands at 360. Plain interpolation
    // of the numbers would pass through 180.
    Tween::Rotate(go, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // Through 360 (= 0), not back through 180.
    EXPECT_NEAR(std::fmod(go->EulerAngles().z + 360.0f, 360.0f), 0.0f, 1e-3f);
    Run(0.6f);
    // Adding 360 before taking the remainder lets equal angles compare equal: 370 gives 730, which
    // leaves 10, and -350 gives 10 as well.
    EXPECT_NEAR(std::fmod(go->EulerAngles().z + 360.0f, 360.0f), 10.0f, 1e-3f);
}

TEST_F(TweenTest, JumpRisesOneArcAboveTheStraightPath) {
    GameObject* coin = Make();
    coin->SetLocalPosition({0, 0, 0});
    // The arguments after the target are arc height 1.2, one jump and 1.5 s. The arc adds 4 * p *
    // (1 - p) * height to the straight path, so p = 0.25 gives 0.75 * 1.2 = 0.9.
    Tween::JumpLocal(coin, {2, 0, 1}, 1.2f, 1, 1.5f).SetEase(Ease::Linear);
    Run(0.375f);  // a quarter: 3/4 of the arc height
    EXPECT_NEAR(coin->LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(coin->LocalPosition().y, 0.9f, 1e-4f);
    Run(0.375f);  // half way: the top of the arc
    EXPECT_NEAR(coin->LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(coin->LocalPosition().y, 1.2f, 1e-4f);
    EXPECT_NEAR(coin->LocalPosition().z, 0.5f, 1e-4f);
    Run(0.8f);
    EXPECT_EQ(coin->LocalPosition(), (Vector3{2, 0, 1}));
}

TEST_F(TweenTest, SeveralJumpsTouchDownBetweenArcs) {
    GameObject* go = Make();
    // Start and target are the same point, so y shows the arcs alone. Two jumps share the 1 s, 0.5
    // s each, which puts the tops at 0.25 and 0.75 s.
    Tween::JumpLocal(go, {0, 0, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().y, 2.0f, 1e-4f);  // top of the first jump
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().y, 0.0f, 1e-4f);  // down between them
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().y, 2.0f, 1e-4f);
}

TEST_F(TweenTest, GenericToReachesAnyValueThroughGetterAndSetter) {
    float alpha = 1.0f;
    engine::Color color = engine::Color::White();
    Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tween::To<engine::Color>([&] { return color; }, [&](engine::Color c) { color = c; },
                             engine::Color::Clear(), 1.0f)
        .SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(alpha, 0.75f, 1e-4f);
    EXPECT_NEAR(color.a, 0.75f, 1e-4f);
    // Clear has no red either, so every channel checked here falls from 1 to 0 in step with alpha.
    EXPECT_NEAR(color.r, 0.75f, 1e-4f);
}

// Stands in for a UI rectangle: anything with an anchored position can be tweened.
class FakeRect : public engine::ComponentT<FakeRect> {
  public:
    engine::Vector2 AnchoredPosition() const { return at; }
    void SetAnchoredPosition(engine::Vector2 v) { at = v; }
    engine::Vector2 at;
};

TEST_F(TweenTest, AnchoredPositionSlidesAndStopsWithItsRectangle) {
    GameObject* panel = Make("Panel");
    auto* rect = panel->AddComponent<FakeRect>();
    rect->at = {-300, 500};
    // The tween is bound to the component, not to the object that carries it, so destroying the
    // component alone has to end it.
    Tween slide = Tween::AnchorPos(rect, {3, -5}, 0.5f);
    Run(0.25f);
    // Default out-quad: three quarters of the way at half time.
    EXPECT_NEAR(rect->at.x, -300.0f + 0.75f * 303.0f, 1e-2f);
    engine::DestroyImmediate(rect);  // the component goes, its object stays
    Run(0.5f);
    EXPECT_FALSE(slide.IsActive());
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at;        // seconds after the start (one pass: 0.5 s from 0 to 1, linear)
    float expected;  // x there
};

TEST_F(TweenTest, LoopsRestartOrTurnRound) {
    const LoopCase cases[] = {
        {"yoyo, first pass", 2, LoopType::Yoyo, 0.25f, 0.5f},
        {"yoyo, on the way back", 2, LoopType::Yoyo, 0.625f, 0.75f},
        {"yoyo, back home", 2, LoopType::Yoyo, 1.25f, 0.0f},
        {"restart, second pass", 2, LoopType::Restart, 0.625f, 0.25f},
        {"restart, ends at the end", 2, LoopType::Restart, 1.25f, 1.0f},
        {"three yoyo passes end away", 3, LoopType::Yoyo, 2.0f, 1.0f},
        {"endless yoyo, pass 41", -1, LoopType::Yoyo, 20.125f, 0.25f},
        {"endless restart, pass 42", -1, LoopType::Restart, 20.625f, 0.25f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty world, so no object or endless tween from the case before
        // it is still running.
        engine::World::Reset();
        GameObject* go = Make();
        Tween t =
            Tween::MoveLocal(go, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Run(c.at);
        // The pass is the whole part of at / 0.5 and the place in it is the rest. For 0.625 that
        // is 1.25: a quarter into the second pass, so restart shows 0.25 and yoyo, running
        // backwards, 0.75. For 20.125 it is 40.25, and the 41st pass runs forwards again.
        EXPECT_NEAR(go->LocalPosition().x, c.expected, 1e-3f);
        // An endless tween stays active at any time; a finite one only until its passes are used
        // up. Two passes last 1.0 s, so it is alive at 0.625 and gone at 1.25.
        EXPECT_EQ(t.IsActive(), c.loops < 0 || c.at < 0.5f * static_cast<float>(c.loops));
    }
}

TEST_F(TweenTest, DurationCountsEveryPass) {
    GameObject* go = Make();
    EXPECT_FLOAT_EQ(Tween::MoveLocal(go, {}, 0.5f).SetLoops(2, LoopType::Yoyo).Duration(), 1.0f);
    // An endless tween has no total length and reports -1. Passing false, as below, asks for one
    // pass only, whatever the loop count.
    EXPECT_FLOAT_EQ(Tween::MoveLocal(go, {}, 0.5f).SetLoops(-1).Duration(), -1.0f);
    EXPECT_FLOAT_EQ(Tween::MoveLocal(go, {}, 0.5f).SetLoops(-1).Duration(false), 0.5f);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValueWhenItReallyStarts) {
    GameObject* go = Make();
    std::vector<std::string> calls;
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .OnPlay([&] { calls.push_back("play"); })
                  .OnStart([&] { calls.push_back("start"); })
                  .OnComplete([&] { calls.push_back("complete"); });
    Run(0.25f);
    EXPECT_TRUE(t.IsPlaying());  // waiting out its delay counts as playing
    EXPECT_EQ(calls, (std::vector<std::string>{"play"}));
    go->SetLocalPosition({-1, 0, 0});  // moved by someone else before the tween starts
    // One second has passed, 0.5 s of it delay. The start was read as -1 when the delay ran out,
    // so half way to 1 is 0. Had it been read when the tween was made, x would be 0.5.
    Run(0.75f);                        // 0.5 s into the run
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "start"}));
    EXPECT_NEAR(go->LocalPosition().x, 0.0f, 1e-3f);
    // Two seconds in total go past the 0.5 s delay plus the 1 s run, so completion is due.
    Run(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "start", "complete"}));
}

TEST_F(TweenTest, OnPlayAtEveryResumeButOnStartOnce) {
    GameObject* go = Make();
    int plays = 0;
    int starts = 0;
    Tween t =
        Tween::MoveLocal(go, {1, 0, 0}, 1.0f).OnPlay([&] { ++plays; }).OnStart([&] { ++starts; });
    Run(0.25f);
    t.Pause();
    Run(0.25f);
    t.Play();
    Run(0.25f);
    // One call for the first start and one for the resume after Pause. The start callback belongs
    // to the first run alone, so its count stays at 1.
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, PauseHoldsTheValue) {
    GameObject* go = Make();
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    t.Pause();
    Run(1.0f);
    EXPECT_NEAR(go->LocalPosition().x, 0.25f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // The paused second is not made up for: 0.25 s before the pause and 0.25 s after it give 0.5.
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, RewindRestoresTheStartAndPauses) {
    GameObject* go = Make();
    go->SetLocalPosition({3, 0, 0});
    Tween t = Tween::JumpLocal(go, {2, 12, 2}, 15.0f, 6, 3.0f).SetLoops(-1, LoopType::Restart);
    // Stops part way through a 3 s pass of six jumps, so the object is well away from its start
    // when Rewind is called.
    Run(1.3f);
    EXPECT_NE(go->LocalPosition(), (Vector3{3, 0, 0}));
    t.Rewind();
    EXPECT_EQ(go->LocalPosition(), (Vector3{3, 0, 0}));
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // A rewound tween is paused but still alive. Time passing must not move it, and it stays
    // active until it is killed.
    Run(0.5f);
    EXPECT_EQ(go->LocalPosition(), (Vector3{3, 0, 0}));
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndFiresOnce) {
    GameObject* go = Make();
    int completions = 0;
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Run(0.1f);
    // The end value, the callback and the dead handle are all checked with no frame in between, so
    // Complete has to do its work before it returns.
    t.Complete();
    EXPECT_EQ(go->LocalPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    t.Complete();  // a dead handle ignores everything
    t.Play();
    Run(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentPass) {
    GameObject* go = Make();
    int completions = 0;
    Tween t = Tween::JumpLocal(go, {2, 12, 2}, 15.0f, 6, 3.0f)
                  .SetLoops(-1, LoopType::Restart)
                  .OnComplete([&] { ++completions; });
    // One pass lasts 3 s, so this is 1 s into the second. An endless tween has no last pass to
    // jump to, and Complete takes the end of the current one instead.
    Run(4.0f);  // inside the second pass
    t.Complete();
    EXPECT_EQ(go->LocalPosition(), (Vector3{2, 12, 2}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutCallbacks) {
    GameObject* go = Make();
    int completions = 0;
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Run(0.5f);
    t.Kill();
    Run(1.0f);
    // The value from half time stays: Kill neither goes back to the start nor on to the end.
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());

    // Kill with completion finishes first.
    Tween u = Tween::MoveLocal(go, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    // No frame has run since this tween was made, so finishing it must also do the work of
    // starting it. The count of 1 below comes from this tween, as the killed one added nothing.
    u.Kill(true);
    EXPECT_EQ(go->LocalPosition().x, 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EmptyHandlesAndMissingObjectsAreHarmless) {
    Tween empty;
    // Setters on an empty handle still return a handle, so a whole chain can be written without
    // checking first.
    empty.SetEase(Ease::InBack).SetLoops(3).Play();
    empty.Complete();
    EXPECT_FALSE(empty.IsActive());
    // A null target yields an inactive handle rather than a tween waiting in the list, which the
    // count of 0 below confirms.
    EXPECT_FALSE(Tween::MoveLocal(nullptr, {1, 1, 1}, 1.0f).IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutApplyingIt) {
    GameObject* go = Make();
    int calls = 0;
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
    Run(0.25f);
    engine::DestroyImmediate(go);
    // The handle is already dead before another frame runs, so no later update can reach the
    // object.
    EXPECT_FALSE(t.IsActive());
    Run(2.0f);  // under the sanitizer a write to the freed object would be caught here
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // The owner given to To guards a getter/setter tween the same way.
    GameObject* owner = Make("Owner");
    float value = 0.0f;
    Tween v =
        Tween::To<float>([&] { return value; }, [&](float x) { value = x; }, 1.0f, 1.0f, owner);
    Run(0.25f);
    // Getter and setter touch a local that outlives the owner. A tween that kept running would
    // therefore show up as a changed value after the owner is destroyed.
    const float seen = value;
    engine::DestroyImmediate(owner);
    Run(1.0f);
    EXPECT_EQ(value, seen);
    EXPECT_FALSE(v.IsActive());
}

TEST_F(TweenTest, DeferredDestroyAtTheEndOfTheFrameAlsoKills) {
    GameObject* go = Make();
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f);
    // Destroy leaves the object in place until the frame ends, unlike DestroyImmediate, so the
    // check comes after two whole frames.
    engine::Destroy(go);
    Step(0.1f);
    Step(0.1f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PlayingCountLeavesOutPausedAndFinishedTweens) {
    GameObject* go = Make();
    Tween a = Tween::MoveLocal(go, {1, 0, 0}, 1.0f);
    Tween b = Tween::Scale(go, 2.0f, 0.5f);
    Tween c = Tween::MoveY(go, 2.0f, 1.0f);
    c.Pause();
    EXPECT_EQ(Tweens::PlayingCount(), 2);
    EXPECT_EQ(Tweens::ActiveCount(), 3);
    // The 0.5 s scale has finished and the 1 s move is still going, while the paused one counts as
    // active only. After the move is killed, that leaves none playing and one active.
    Run(0.75f);
    EXPECT_EQ(Tweens::PlayingCount(), 1);
    a.Kill();
    EXPECT_EQ(Tweens::PlayingCount(), 0);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // -1 can never be a real count, so the check fails as well if the callback does not run.
    int countInsideOnComplete = -1;
    Tween::MoveLocal(go, {1, 0, 0}, 0.25f).OnComplete([&] {
        countInsideOnComplete = Tweens::PlayingCount();
    });
    Run(0.5f);
    EXPECT_EQ(countInsideOnComplete, 0);  // a finishing tween no longer counts
}

TEST_F(TweenTest, AutoPlayOffMakesNewTweensWaitForPlay) {
    GameObject* go = Make();
    // The setting is read when a tween is made, so it has to be switched before the calls it
    // should affect.
    Tweens::SetDefaultAutoPlay(false);
    Tween t = Tween::MoveLocal(go, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(go->LocalPosition().x, 0.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(Tweens::PlayingCount(), 0);
    t.Play();
    Run(0.5f);
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-4f);

    // Switching it back on does not start the waiting ones; a reset restores the default.
    Tween u = Tween::Scale(go, 3.0f, 1.0f);
    Tweens::SetDefaultAutoPlay(true);
    Run(0.25f);
    EXPECT_FALSE(u.IsPlaying());
    // Turned off again right before the reset, so the true read afterwards can only come from the
    // reset itself.
    Tweens::SetDefaultAutoPlay(false);
    engine::World::Reset();
    EXPECT_TRUE(Tweens::DefaultAutoPlay());
    EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenTest, StopsWhileTimeIsStopped) {
    GameObject* go = Make();
    Tween::MoveLocal(go, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    engine::Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_NEAR(go->LocalPosition().x, 0.25f, 1e-4f);
    engine::Time::SetTimeScale(2.0f);
    // At double speed 0.25 s counts as 0.5 s, added to the 0.25 reached before the stop.
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, KeepsWorkingAfterAWorldReset) {
    GameObject* go = Make();
    Tween::MoveLocal(go, {1, 0, 0}, 1.0f);
    // The reset comes while a tween is still running. The old object pointer must not be used
    // after it, hence the new one.
    engine::World::Reset();
    GameObject* again = Make();
    Tween::MoveLocal(again, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(again->LocalPosition().x, 0.5f, 1e-4f);
}

// A component that makes a tween in its Update, as game code does.
class MakesTweenInUpdate : public engine::ComponentT<MakesTweenInUpdate> {
  public:
    // The flag keeps this to one tween: a new one each frame would start over from the current
    // position and hide the timing under test.
    void Update() override {
        if (!made)
            tween = Tween::MoveLocal(gameObject(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
        made = true;
    }
    bool made = false;
    Tween tween;
};

TEST_F(TweenTest, ATweenMadeDuringAFrameCountsTimeFromThen) {
    GameObject* go = Make();
    go->AddComponent<MakesTweenInUpdate>();
    Step(0.25f);  // made in this frame's Update: the frame's time is not its own
    EXPECT_EQ(go->LocalPosition().x, 0.0f);
    // Only this second frame counts, which gives 0.25. If the frame that made the tween counted
    // too, x would be 0.25 before this step and 0.5 after it.
    Step(0.25f);
    EXPECT_NEAR(go->LocalPosition().x, 0.25f, 1e-4f);
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweens) {
    GameObject* go = Make();
    Tween second;
    Tween first = Tween::Rotate(go, {0, 0, 0}, 0.5f);
    // Set after the tween is made but before its first frame. The start is read when it begins, so
    // it turns from 40 to 0, and the second tween then brings it back to 40.
    go->SetLocalEulerAngles({0, 0, 40});
    first.OnComplete([&] { second = Tween::Rotate(go, {0, 0, 40}, 0.5f); });
    // Ends the first tween, whose callback makes another while tweens are being updated. The new
    // one must survive that update and be reachable through its handle.
    Run(0.5f);
    EXPECT_TRUE(second.IsActive());
    Run(0.6f);
    EXPECT_NEAR(go->EulerAngles().z, 40.0f, 1e-3f);

    Tween self = Tween::MoveLocal(go, {1, 0, 0}, 1.0f);
    // Attached only once the handle is stored, because the callback kills through that same
    // variable. The kill comes before any value is written, so x stays 0.
    self.OnStart([&] { self.Kill(); });
    Run(0.5f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(go->LocalPosition().x, 0.0f);
}

}  // namespace
