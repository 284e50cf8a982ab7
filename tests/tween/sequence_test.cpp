// Sequences: where Append, Join and AppendInterval place their items, delays and loops
// inside a sequence, callbacks in time order, and what a sequence does for its items.

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

namespace {

class SequenceTest : public tween_test::WorldTest {
  protected:
    // Records "<name> start" and "<name> end" with the sequence time they came at.
    Tween Tracked(GameObject* go, const std::string& name, Vector3 to, float duration) {
        return Tween::MoveLocal(go, to, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { log.push_back(name + " start"); })
            .OnComplete([this, name] { log.push_back(name + " end"); });
    }
    std::vector<std::string> log;
};

// The queue of a match-3 view: runs of equal type joined together, an interval of 0.1 s before
// every change of type. A run lasts as long as its longest tween, a yoyo counting both halves.
TEST_F(SequenceTest, RunsOfJoinedTweensStartWhenEverythingBeforeThemHasEnded) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    GameObject* d = Make("d");
    Sequence s = Sequence::Create();
    s.Join(Tween::MoveLocal(a, {1, 0, 0}, 0.1f).SetEase(Ease::Linear));  // run 1: 0 .. 0.1
    s.Join(Tween::MoveLocal(b, {1, 0, 0}, 0.05f).SetEase(Ease::Linear));
    s.AppendInterval(0.1f);  // run 2 from 0.1: lasts max(0.1, 0.5)
    s.Join(Tween::Scale(c, 0.0f, 0.5f).SetEase(Ease::Linear));
    s.AppendInterval(0.1f);  // run 3 from 0.6: a there-and-back of 2 x 0.25
    s.Join(Tween::MoveLocal(d, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo));
    s.AppendInterval(0.1f);  // run 4 from 1.1: shorter than the interval, so 0.1 s
    s.Join(Tween::MoveLocal(a, {2, 0, 0}, 0.05f).SetEase(Ease::Linear));
    bool done = false;
    s.OnComplete([&] { done = true; });
    EXPECT_FLOAT_EQ(s.Duration(), 1.2f);

    struct Check {
        float at;
        float ax, cScale, dx;
    };
    const Check checks[] = {
        {0.05f, 0.5f, 1.0f, 0.0f}, {0.35f, 1.0f, 0.5f, 0.0f}, {0.725f, 1.0f, 0.0f, 0.5f},
        {0.8f, 1.0f, 0.0f, 0.8f},  {1.1f, 1.0f, 0.0f, 0.0f},  {1.125f, 1.5f, 0.0f, 0.0f},
    };
    float now = 0.0f;
    for (const Check& k : checks) {
        SCOPED_TRACE(k.at);
        Run(k.at - now, 1.0f / 320.0f);
        now = k.at;
        EXPECT_NEAR(a->LocalPosition().x, k.ax, 2e-3f);
        EXPECT_NEAR(c->LocalScale().x, k.cScale, 2e-3f);
        EXPECT_NEAR(d->LocalPosition().x, k.dx, 2e-2f);
        EXPECT_FALSE(done);
    }
    EXPECT_EQ(b->LocalPosition().x, 1.0f);
    Run(0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(a->LocalPosition().x, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AJoinAfterAnIntervalStartsWithTheInterval) {
    // A queue whose first run follows an interval still starts at time 0.
    GameObject* go = Make();
    Sequence s = Sequence::Create();
    s.AppendInterval(0.1f).Join(Tween::MoveLocal(go, {1, 0, 0}, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Run(0.25f);
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-3f);
}

TEST_F(SequenceTest, JoinedTweensWithTheirOwnDelaysRunSideBySide) {
    // The jumps of one pour: coin k starts 0.3 k s after the start and jumps for 1.5 s. Frames
    // of 0.1 s: the sums of frame times fall a hair short of 0.3, 0.6, ... and must still count.
    Sequence s = Sequence::Create();
    std::vector<GameObject*> coins;
    std::vector<int> startFrame(4, -1);
    int frame = 0;
    for (int k = 0; k < 4; ++k) {
        coins.push_back(Make("coin"));
        s.Join(Tween::JumpLocal(coins[k], {1, 0, 0}, 1.2f, 1, 1.5f)
                   .SetDelay(0.3f * static_cast<float>(k))
                   .OnStart([&, k] { startFrame[k] = frame; }));
    }
    int completedFrame = -1;
    s.OnComplete([&] { completedFrame = frame; });
    for (frame = 1; frame <= 30; ++frame)
        Step(0.1f);
    EXPECT_EQ(startFrame, (std::vector<int>{1, 3, 6, 9}));  // the first within the first frame
    EXPECT_EQ(completedFrame, 24);                          // 2.4 s
    for (GameObject* coin : coins)
        EXPECT_EQ(coin->LocalPosition(), (Vector3{1, 0, 0}));
}

TEST_F(SequenceTest, AppendGoesToTheEndAndJoinToTheLastItemsStart) {
    GameObject* go = Make();
    Sequence s = Sequence::Create();
    s.Append(Tracked(go, "a", {1, 0, 0}, 0.5f));
    s.Append(Tracked(go, "b", {2, 0, 0}, 0.5f));
    s.Join(Tracked(Make(), "c", {1, 0, 0}, 0.25f));  // with b, at 0.5
    s.AppendCallback([this] { log.push_back("callback"); });
    s.OnComplete([this] { log.push_back("sequence end"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // Once in a single long frame: everything still comes in the order of its time, and the
    // sequence ends after all of its items.
    Step(5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a end", "b start", "c start", "c end",
                                             "b end", "callback", "sequence end"}));
    EXPECT_EQ(go->LocalPosition().x, 2.0f);
}

TEST_F(SequenceTest, ChainedTweensOfOneObjectContinueFromEachOther) {
    GameObject* go = Make();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveLocal(go, {0, -1, 0}, 0.5f).SetEase(Ease::Linear));
    s.Append(Tween::MoveLocal(go, {0, -3, 0}, 0.5f).SetEase(Ease::Linear));
    Run(0.75f);
    // The second fall starts where the first ended, not where the object was at build time.
    EXPECT_NEAR(go->LocalPosition().y, -2.0f, 1e-3f);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesAtOnce) {
    int completions = 0;
    int playingThen = -1;
    Sequence s = Sequence::Create().OnComplete([&] {
        ++completions;
        playingThen = Tweens::PlayingCount();
    });
    Step(0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(playingThen, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OnlyTheLastOfOverlappingSequencesSeesNothingPlaying) {
    GameObject* go = Make();
    std::vector<int> seen;
    Sequence first = Sequence::Create();
    first.Join(Tween::MoveLocal(go, {1, 0, 0}, 0.5f));
    first.OnComplete([&] { seen.push_back(Tweens::PlayingCount()); });
    Sequence second = Sequence::Create();
    second.Join(Tween::Scale(go, 2.0f, 1.0f));
    second.OnComplete([&] { seen.push_back(Tweens::PlayingCount()); });
    Run(1.5f);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST_F(SequenceTest, ItemsBelongToTheSequence) {
    GameObject* go = Make();
    Tween item = Tween::MoveLocal(go, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Sequence s = Sequence::Create();
    s.Append(item);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // only the sequence is a top-level tween
    item.Complete();                      // ignored: the sequence drives it
    item.Pause();
    Run(0.5f);
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-3f);
    EXPECT_TRUE(item.IsActive());
    EXPECT_TRUE(item.IsPlaying());
    s.Pause();
    EXPECT_FALSE(item.IsPlaying());

    // An item cannot go into a second sequence, nor a sequence into itself.
    Sequence other = Sequence::Create();
    other.Append(item);
    s.Append(s);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
}

TEST_F(SequenceTest, ItemsWaitForTheSequenceWhenAutoPlayIsOff) {
    Tweens::SetDefaultAutoPlay(false);
    GameObject* go = Make();
    std::vector<std::string> calls;
    Tween move =
        Tween::MoveLocal(go, {1, 0, 0}, 0.2f).OnPlay([&] { calls.push_back("play"); }).OnStart([&] {
            calls.push_back("start");
        });
    Sequence s = Sequence::Create();
    s.AppendInterval(0.3f).Join(move).OnComplete([&] { calls.push_back("done"); });
    Run(1.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(go->LocalPosition().x, 0.0f);
    s.Play();
    Run(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "start", "done"}));
    EXPECT_EQ(go->LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, OnPlayOfAnItemComesWhenTheSequenceReachesIt) {
    GameObject* go = Make();
    go->SetActive(false);
    Sequence s = Sequence::Create();
    s.AppendInterval(0.5f);
    s.Append(Tween::MoveLocal(go, {1, 0, 0}, 0.5f).OnPlay([go] { go->SetActive(true); }));
    Run(0.25f);
    EXPECT_FALSE(go->ActiveSelf());
    Run(0.5f);
    EXPECT_TRUE(go->ActiveSelf());
}

TEST_F(SequenceTest, ADestroyedItemTargetIsSkippedAndTheSequenceGoesOn) {
    GameObject* gone = Make("gone");
    GameObject* stays = Make("stays");
    int itemCompletions = 0;
    bool done = false;
    Sequence s = Sequence::Create();
    s.Join(Tween::Scale(gone, 0.0f, 0.5f).OnComplete([&] { ++itemCompletions; }));
    s.Append(Tween::MoveLocal(stays, {1, 0, 0}, 0.5f));
    s.OnComplete([&] { done = true; });
    Run(0.25f);
    engine::DestroyImmediate(gone);
    Run(1.0f);
    EXPECT_EQ(itemCompletions, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(stays->LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, AKilledItemDropsOutButKeepsTheTiming) {
    GameObject* go = Make();
    bool done = false;
    Tween first = Tween::MoveLocal(go, {1, 0, 0}, 0.5f);
    Sequence s = Sequence::Create();
    s.Append(first).Append(Tween::Scale(go, 2.0f, 0.5f).SetEase(Ease::Linear));
    s.OnComplete([&] { done = true; });
    first.Kill();
    Run(0.75f);
    EXPECT_EQ(go->LocalPosition().x, 0.0f);
    EXPECT_NEAR(go->LocalScale().x, 1.5f, 1e-3f);
    Run(0.5f);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, FinishedItemsNoLongerHoldTheirObject) {
    GameObject* go = Make();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveLocal(go, {1, 0, 0}, 0.25f));
    s.AppendInterval(1.0f);
    Run(0.5f);
    go->SetLocalPosition({5, 5, 5});  // moved by game code while the sequence still runs
    Run(0.25f);
    EXPECT_EQ(go->LocalPosition(), (Vector3{5, 5, 5}));
}

TEST_F(SequenceTest, RewindPutsEveryItemBackAndCompleteRunsThemAll) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    int aEnds = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveLocal(a, {1, 0, 0}, 0.5f).OnComplete([&] { ++aEnds; }));
    s.Append(Tween::MoveLocal(b, {1, 0, 0}, 0.5f));
    Run(0.75f);
    s.Rewind();
    EXPECT_EQ(a->LocalPosition().x, 0.0f);
    EXPECT_EQ(b->LocalPosition().x, 0.0f);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    Run(0.25f);
    EXPECT_GT(a->LocalPosition().x, 0.0f);
    bool done = false;
    s.OnComplete([&] { done = true; });
    s.Complete();
    EXPECT_TRUE(done);
    EXPECT_EQ(aEnds, 2);  // once per pass through it
    EXPECT_EQ(b->LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, ASequenceLoopsItsItems) {
    GameObject* go = Make();
    int itemEnds = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveLocal(go, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++itemEnds;
    }));
    s.SetLoops(3, LoopType::Restart);
    Run(0.75f);
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-3f);  // second pass started over
    Run(1.0f);
    EXPECT_EQ(itemEnds, 3);
    EXPECT_EQ(go->LocalPosition().x, 1.0f);

    GameObject* yo = Make("yo");
    Sequence y = Sequence::Create();
    y.Append(Tween::MoveLocal(yo, {1, 0, 0}, 0.5f).SetEase(Ease::Linear));
    y.SetLoops(2, LoopType::Yoyo);
    Run(0.625f);
    EXPECT_NEAR(yo->LocalPosition().x, 0.75f, 1e-3f);
    Run(0.5f);
    EXPECT_EQ(yo->LocalPosition().x, 0.0f);
}

TEST_F(SequenceTest, ASequenceDelayAndANestedSequence) {
    GameObject* go = Make();
    Sequence inner = Sequence::Create();
    inner.Append(Tween::MoveLocal(go, {1, 0, 0}, 0.5f).SetEase(Ease::Linear));
    Sequence outer = Sequence::Create();
    outer.AppendInterval(0.25f).Append(inner).SetDelay(0.25f);
    EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
    Run(0.75f);
    EXPECT_NEAR(go->LocalPosition().x, 0.5f, 1e-3f);
    Run(0.5f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_EQ(go->LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, EndlessItemsPlayOneLoopInASequence) {
    GameObject* go = Make();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveLocal(go, {1, 0, 0}, 0.5f).SetLoops(-1));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Run(1.0f);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace

// Under a popup the game scene stands still: a sequence moving its objects, and one that
// moves nothing but was made in it, wait where they are; what is kept across loads runs on.
TEST_F(SequenceTest, UnderAFreezeASequenceStandsStillWithItsSceneAndKeptObjectsRunOn) {
    bool paused = false;
    engine::PauseGroup& group = engine::PauseGroup::Named("SequenceFreeze");
    group.DriveBy([&paused] { return paused; });
    group.FreezeActiveScene(true);
    GameObject* game = Make("game");
    GameObject* kept = Make("kept");
    engine::DontDestroyOnLoad(kept);
    Sequence moving = Sequence::Create();
    moving.Append(Tween::MoveLocal(game, {1, 0, 0}, 1.0f).SetEase(Ease::Linear));
    int called = 0;
    Sequence timer = Sequence::Create();
    timer.AppendInterval(0.5f).AppendCallback([&called] { ++called; });
    Tween::MoveLocal(kept, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    const float at = game->LocalPosition().x;
    ASSERT_GT(at, 0.0f);

    paused = true;
    Run(2.0f);
    EXPECT_FLOAT_EQ(game->LocalPosition().x, at);
    EXPECT_EQ(called, 0);
    EXPECT_FLOAT_EQ(kept->LocalPosition().x, 1.0f) << "kept objects run on";

    paused = false;
    Run(0.5f);
    EXPECT_NEAR(game->LocalPosition().x, at + 0.5f, 0.02f);
    EXPECT_EQ(called, 1);
    group.FreezeActiveScene(false);
}
