// Holds: auto-play off for one part of the scene while the rest keeps the default.

#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::Sequence;
using engine::Tween;
using engine::TweenHold;
using engine::Tweens;
using engine::Vector3;

namespace {

class HoldTest : public tween_test::WorldTest {};

// Something a tween can be made for that is not a game object.
class Dial : public engine::ComponentT<Dial> {
  public:
    const char* TypeName() const override { return "Dial"; }
};

TEST_F(HoldTest, TweensMadeForTheHeldSubtreeWaitWhileEverythingElsePlays) {
    GameObject* root = Make("Root");
    GameObject* owner = GameObject::Create("Owner", root);
    GameObject* child = GameObject::Create("Child", owner);
    GameObject* grandchild = GameObject::Create("Grandchild", child);
    GameObject* sibling = GameObject::Create("Sibling", root);
    const engine::Object* inside = grandchild->AddComponent<Dial>();
    const engine::Object* outside = sibling->AddComponent<Dial>();
    const TweenHold hold(owner);

    struct Case {
        const char* name;
        const engine::Object* bound;
        bool waits;
    };
    const Case cases[] = {
        {"the owner", owner, true},
        {"a child", child, true},
        {"a grandchild", grandchild, true},
        {"a component under the owner", inside, true},
        {"the owner's parent", root, false},
        {"a sibling", sibling, false},
        {"a component outside", outside, false},
        {"no object", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tweens::AutoPlays(c.bound), !c.waits);
        float value = 0.0f;
        Tween t = Tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f,
                                   c.bound)
                      .SetEase(Ease::Linear);
        EXPECT_EQ(t.IsPlaying(), !c.waits);
        Run(0.25f);
        EXPECT_NEAR(value, c.waits ? 0.0f : 0.25f, 1e-4f);
        // Held is not stuck: Play starts it from the beginning.
        t.Play();
        Run(0.25f);
        EXPECT_NEAR(value, c.waits ? 0.25f : 0.5f, 1e-4f);
        t.Kill();
    }

    // Every way of making a tween asks the same question.
    const std::pair<const char*, Tween> made[] = {
        {"move", Tween::MoveLocal(grandchild, {1, 0, 0}, 1.0f)},
        {"height", Tween::MoveY(child, 1.0f, 1.0f)},
        {"scale", Tween::Scale(owner, 2.0f, 1.0f)},
        {"turn", Tween::Rotate(grandchild, {0, 0, 90}, 1.0f)},
        {"jump", Tween::JumpLocal(grandchild, {1, 0, 0}, 1.0f, 2, 1.0f)},
    };
    for (const auto& [name, tween] : made) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_FALSE(tween.IsPlaying());
    }
    EXPECT_TRUE(Tween::JumpLocal(sibling, {1, 0, 0}, 1.0f, 2, 1.0f).IsPlaying());
    EXPECT_TRUE(Sequence::Create().IsPlaying()) << "a sequence has no object to be held by";

    // With the default off nothing plays by itself, held or not.
    Tweens::SetDefaultAutoPlay(false);
    EXPECT_FALSE(Tweens::AutoPlays(sibling));
    EXPECT_FALSE(Tweens::AutoPlays(nullptr));
    EXPECT_FALSE(Tween::Scale(sibling, 2.0f, 1.0f).IsPlaying());
}

TEST_F(HoldTest, HoldsNestAndEndOneByOne) {
    GameObject* outer = Make("Outer");
    GameObject* inner = GameObject::Create("Inner", outer);
    GameObject* deep = GameObject::Create("Deep", inner);
    GameObject* beside = GameObject::Create("Beside", outer);
    const auto waits = [](GameObject* go) {
        Tween t = Tween::Scale(go, 2.0f, 1.0f);
        const bool waiting = !t.IsPlaying();
        EXPECT_EQ(Tweens::AutoPlays(go), !waiting);
        t.Kill();
        return waiting;
    };

    struct Step {
        const char* name;
        bool outerHeld;
        bool innerHeld;
        bool deepWaits;
        bool besideWaits;
    };
    const Step steps[] = {
        {"both held", true, true, true, true},
        {"inner only", false, true, true, false},
        {"outer only", true, false, true, true},
        {"neither", false, false, false, false},
    };
    TweenHold outerHold;
    TweenHold innerHold;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        outerHold = s.outerHeld ? TweenHold(outer) : TweenHold();
        innerHold = s.innerHeld ? TweenHold(inner) : TweenHold();
        EXPECT_EQ(waits(deep), s.deepWaits);
        EXPECT_EQ(waits(beside), s.besideWaits);
        EXPECT_EQ(waits(outer), s.outerHeld);
    }

    // A hold ends with its handle.
    {
        const TweenHold scoped(inner);
        EXPECT_TRUE(waits(deep));
    }
    EXPECT_FALSE(waits(deep));

    // Two holds of one object: it waits until both have ended.
    TweenHold first(inner);
    TweenHold second(inner);
    first.Release();
    EXPECT_TRUE(waits(deep));
    second.Release();
    EXPECT_FALSE(waits(deep));

    // A copy holds nothing and ends nothing; a move hands the hold on; assigning over ends it.
    TweenHold original(inner);
    TweenHold copy = original;
    EXPECT_FALSE(copy.Holds());
    copy = TweenHold(beside);
    copy = original;
    EXPECT_FALSE(copy.Holds());
    EXPECT_FALSE(waits(beside)) << "assigning a copy over a hold ends it";
    EXPECT_TRUE(waits(deep));
    TweenHold moved = std::move(original);
    EXPECT_FALSE(original.Holds());  // NOLINT(bugprone-use-after-move): the handle is empty
    EXPECT_TRUE(moved.Holds());
    EXPECT_TRUE(waits(deep));
    moved = TweenHold();
    EXPECT_FALSE(waits(deep));
}

TEST_F(HoldTest, OnlyTheMomentATweenIsMadeCounts) {
    GameObject* owner = Make("Owner");
    GameObject* piece = GameObject::Create("Piece", owner);
    GameObject* newcomer = Make("Newcomer");
    Tween before = Tween::Scale(piece, 2.0f, 1.0f).SetEase(Ease::Linear);
    TweenHold hold(owner);
    Tween held = Tween::MoveLocal(piece, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween arriving = Tween::MoveLocal(newcomer, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);

    // Moving objects in or out of the held part, or ending the hold, changes no tween made.
    newcomer->SetParent(owner);
    piece->SetParent(nullptr);
    hold.Release();
    Run(0.5f);
    EXPECT_NEAR(piece->LocalScale().x, 1.5f, 1e-4f) << "made before the hold";
    EXPECT_EQ(piece->LocalPosition().x, 0.0f) << "made under the hold";
    EXPECT_NEAR(newcomer->LocalPosition().x, 0.5f, 1e-4f) << "made before it was moved in";
    EXPECT_FALSE(held.IsPlaying());
    held.Play();
    Run(0.5f);
    EXPECT_NEAR(piece->LocalPosition().x, 0.5f, 1e-4f);
}

// As with the default off, a held tween put into a sequence runs when the sequence reaches
// it; but the sequence itself plays by itself, and a held tween left out keeps waiting.
TEST_F(HoldTest, AHeldTweenPlaysWithTheSequenceItJoins) {
    GameObject* owner = Make("Owner");
    GameObject* piece = GameObject::Create("Piece", owner);
    const TweenHold hold(owner);
    std::vector<std::string> calls;
    Tween move = Tween::MoveLocal(piece, {1, 0, 0}, 0.2f)
                     .OnPlay([&] { calls.push_back("play"); })
                     .OnStart([&] { calls.push_back("start"); });
    Tween left = Tween::Scale(piece, 2.0f, 0.2f);
    Sequence s = Sequence::Create();
    s.AppendInterval(0.3f).Append(move).OnComplete([&] { calls.push_back("done"); });
    Run(0.25f);
    EXPECT_TRUE(calls.empty());
    Run(0.125f);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "start"}));
    Run(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "start", "done"}));
    EXPECT_EQ(piece->LocalPosition().x, 1.0f);
    EXPECT_EQ(piece->LocalScale().x, 1.0f);
    EXPECT_TRUE(left.IsActive());
    EXPECT_FALSE(left.IsPlaying());
}

TEST_F(HoldTest, TweensWaitingUnderAnOwnerGoWithIt) {
    GameObject* owner = Make("Owner");
    GameObject* piece = GameObject::Create("Piece", owner);
    GameObject* rescued = GameObject::Create("Rescued", owner);
    TweenHold hold(owner);
    int completions = 0;
    Tween pending = Tween::MoveLocal(piece, {1, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    Tween own = Tween::Scale(owner, 2.0f, 0.5f).OnComplete([&] { ++completions; });
    Tween kept = Tween::MoveLocal(rescued, {1, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    EXPECT_EQ(Tweens::ActiveCount(), 3);
    rescued->SetParent(nullptr);

    engine::DestroyImmediate(owner);
    pending.Play();
    own.Play();
    Run(1.0f);
    EXPECT_FALSE(pending.IsActive());
    EXPECT_FALSE(own.IsActive());
    EXPECT_EQ(completions, 0);
    // What left the owner before its end still waits for its Play, and plays then.
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(rescued->LocalPosition().x, 0.0f);
    kept.Play();
    Run(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rescued->LocalPosition().x, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // The handle outlives its owner safely.
    EXPECT_TRUE(Tweens::AutoPlays(rescued));
    hold.Release();
    EXPECT_FALSE(hold.Holds());
}

}  // namespace
