/*
 * Checks when and in what order components receive their moments, and how objects are destroyed,
 * copied from templates, placed under parents and found. Each Probe writes its moments to one
 * shared journal, which a test compares with a full list, so a missing, extra or swapped call
 * fails. Time advances through Frame, which steps the World by a chosen number of seconds. Tests
 * often clear the journal after building their objects, so that only the moments under test remain
 * in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Shared by all probes, so calls on different objects keep their order relative to each other.
// SetUp must empty it, since it outlives the World.
std::vector<std::string> journal;

// Writes every moment it receives as "<object>.<moment>".
class Probe : public ComponentT<Probe> {
  public:
    Ref<GameObject> buddy;  // a reference a template may point into itself
    // Lets one test act from inside Update. It runs after the moment is noted, and an empty
    // function is skipped.
    std::function<void(Probe&)> onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Redirects buddy when a tree is copied: a target inside the tree becomes its copy, and a
    // target outside stays as it is. Without this, the copy's buddy would still point into the
    // template.
    void RemapReferences(const ObjectMap& map) override { map.Remap(buddy); }

  private:
    // Entries carry only the object's name, so two probes on one object write identical lines.
    void Note(const char* what) { journal.push_back(Name() + "." + what); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Log::SetEcho(false);
        Log::Clear();
        journal.clear();
    }
    void TearDown() override { World::Reset(); }
    // With the default fixed step of 0.02 s, a frame of 0.1 s holds five fixed steps. Tests that
    // compare the whole journal must allow for them.
    static void Frame(float dt = 0.1f) { World::Get().Step(dt); }
};

using Journal = std::vector<std::string>;

// Awake and OnEnable run inside AddComponent, while Start waits for the next frame to begin.
TEST_F(LifecycleTest, MomentsRunInOrderAndNewComponentsWaitForTheNextFrame) {
    GameObject* a = GameObject::Create("a");
    Probe* pa = a->AddComponent<Probe>();
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
    journal.clear();

    // A component created during Update starts only in the next frame.
    pa->onUpdate = [](Probe& self) {
        GameObject::Create("b")->AddComponent<Probe>();
        // Keeps the second frame from creating another object, whose moments would spoil the last
        // comparison.
        self.onUpdate = nullptr;
    };
    Time::SetFixedDeltaTime(1.0f);  // no fixed step in a 0.1 s frame
    Frame();
    EXPECT_EQ(journal, (Journal{"a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
    journal.clear();
    Frame();
    // The starts that are due run before any Update, so b.Start comes ahead of a.Update although a
    // is older.
    EXPECT_EQ(journal, (Journal{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    GameObject::Create("f")->AddComponent<Probe>();
    journal.clear();
    auto fixedCount = [] {
        return std::count(journal.begin(), journal.end(), std::string("f.FixedUpdate"));
    };
    Frame(0.1f);  // five steps of 0.02 s
    EXPECT_EQ(fixedCount(), 5);
    journal.clear();
    // At half speed two frames of 0.1 s add 0.1 s of game time, which is again five steps.
    Time::SetTimeScale(0.5f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(fixedCount(), 5);
    journal.clear();
    Time::SetTimeScale(0.0f);
    Frame(1.0f);
    EXPECT_EQ(fixedCount(), 0);
    // Game time is 0.1 + 0.05 + 0.05 + 0 = 0.2, whereas unscaled time adds the full frames: 0.1 +
    // 0.1 + 0.1 + 1.0 = 1.3.
    EXPECT_NEAR(Time::GameTime(), 0.2, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 1.3, 1e-6);
}

TEST_F(LifecycleTest, DeactivationReachesChildrenAndAwakeWaitsForActivation) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    parent->AddComponent<Probe>();
    parent->SetActive(false);
    child->AddComponent<Probe>();  // inactive in the hierarchy: not woken yet
    EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    journal.clear();
    // The parent was woken earlier, so it gets OnEnable alone. The child was never active in the
    // hierarchy, so its Awake comes only now, after the parent's turn.
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"p.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndChildrenGoFirst) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    parent->AddComponent<Probe>();
    child->AddComponent<Probe>();
    Ref<GameObject> ref = parent;
    Ref<GameObject> childRef = child;
    journal.clear();

    Destroy(parent);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Only the last four entries matter here: the objects still live through this frame, so their
    // Start and Update moments come first.
    const Journal tail(journal.end() - 4, journal.end());
    EXPECT_EQ(tail, (Journal{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
    // A Ref whose object is gone throws on access instead of reaching into freed memory. The cast
    // to void only discards the unused name.
    EXPECT_THROW((void)ref->Name(), std::logic_error);
}

// The delay runs on game time: 0.3 s leaves the object alive, ten seconds at scale zero add
// nothing, and the next 0.3 s brings the total to 0.6, past the 0.5 asked for.
TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    GameObject* go = GameObject::Create("d");
    Ref<GameObject> ref = go;
    Destroy(go, 0.5f);
    Frame(0.3f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    Frame(10.0f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1.0f);
    Frame(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy) {
    GameObject* go = GameObject::Create("x");
    Probe* p = go->AddComponent<Probe>();
    Ref<Probe> pref = p;
    journal.clear();
    // Destroys the component alone. Both closing moments are sent before the call returns, with no
    // frame run, and the object stays usable without it.
    DestroyImmediate(p);
    EXPECT_FALSE(pref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(journal, (Journal{"x.OnDisable", "x.OnDestroy"}));
    Ref<GameObject> gref = go;
    DestroyImmediate(go);
    EXPECT_FALSE(gref);
}

// One reference points inside the template and one outside it, so the copy shows both outcomes of
// remapping.
TEST_F(LifecycleTest, InstantiateCopiesDeeplyAndRemapsInnerReferences) {
    GameObject* tpl = GameObject::CreateTemplate("tpl");
    GameObject* inner = GameObject::Create("inner", tpl);
    GameObject* outside = GameObject::Create("outside");
    Probe* p = tpl->AddComponent<Probe>();
    p->buddy = inner;
    Probe* q = inner->AddComponent<Probe>();
    q->buddy = outside;
    inner->SetLocalPosition({1, 2, 0});
    EXPECT_EQ(journal, Journal{});  // templates never receive moments

    GameObject* parent = GameObject::Create("parent");
    parent->SetPosition({10, 0, 0});
    // The copy keeps its local placement under the new parent, so its inner object lands at 10 + 1
    // = 11 in x and at 2 in y.
    GameObject* copy = Instantiate(tpl, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    GameObject* copyInner = copy->FindChild("inner");
    ASSERT_NE(copyInner, nullptr);
    EXPECT_NE(copyInner, inner);
    EXPECT_EQ(copy->GetComponent<Probe>()->buddy.Get(), copyInner);
    EXPECT_EQ(copyInner->GetComponent<Probe>()->buddy.Get(), outside);  // outside: unchanged
    EXPECT_EQ(copyInner->Position(), (Vector3{11, 2, 0}));
    // Woken after the whole copy exists, in creation order.
    EXPECT_EQ(journal, (Journal{"tpl.Awake", "tpl.OnEnable", "inner.Awake", "inner.OnEnable"}));

    // Turning the inner offset (1, 2) by 90 degrees gives (-2, 1). Added to the position (3, 4),
    // that is (1, 5).
    GameObject* placed = Instantiate(tpl, Vector3{3, 4, 0}, Vector3{0, 0, 90});
    EXPECT_EQ(placed->Position(), (Vector3{3, 4, 0}));
    EXPECT_NEAR(placed->FindChild("inner")->Position().x, 3 - 2, 1e-5);
    EXPECT_NEAR(placed->FindChild("inner")->Position().y, 4 + 1, 1e-5);

    // Copies the whole object that holds p, not just the component, and returns the copy's
    // counterpart of p.
    Probe* viaComponent = Instantiate(p);
    EXPECT_NE(viaComponent, p);
    EXPECT_EQ(viaComponent->gameObject()->Name(), "tpl");
}

// Bigger than an element: a chain of six objects, each with two probes, so that the copy has
// more objects and components than the few an element has.
TEST_F(LifecycleTest, InstantiateOfABigTreeRemapsEveryInnerReferenceAndWakesInOrder) {
    constexpr int kLinks = 6;
    GameObject* outside = GameObject::Create("outside");
    GameObject* tpl = GameObject::CreateTemplate("n0");
    std::vector<GameObject*> chain{tpl};
    for (int i = 1; i < kLinks; ++i)
        chain.push_back(GameObject::Create("n" + std::to_string(i), chain.back()));
    std::vector<Probe*> last;  // the second probe of each link
    for (int i = 0; i < kLinks; ++i) {
        // The first probe points down the chain (the last one out of the tree), the second up.
        chain[i]->AddComponent<Probe>()->buddy = i + 1 < kLinks ? chain[i + 1] : outside;
        last.push_back(chain[i]->AddComponent<Probe>());
        // The index steps back by one and wraps around: link 3 points to link 2, and the root,
        // with (0 + 5) % 6, to the deepest link. The root's reference therefore names an object
        // created long after it, which remapping can resolve only once the whole tree is known.
        last.back()->buddy = chain[(i + kLinks - 1) % kLinks];
    }

    // Through the root's second probe: the copy's own counterpart comes back.
    Probe* viaComponent = Instantiate(last[0]);
    ASSERT_NE(viaComponent, nullptr);
    EXPECT_NE(viaComponent, last[0]);
    std::vector<GameObject*> copied{viaComponent->gameObject()};
    // The root has two probes of one type, so the returned one must match by place. Taking the
    // first Probe found would give the wrong one.
    EXPECT_EQ(copied[0]->GetComponents<Probe>().at(1), viaComponent);
    for (int i = 1; i < kLinks; ++i)
        copied.push_back(copied.back()->GetChild(0));
    // The expected order is built while walking down the copy: link by link, and for each probe
    // Awake directly followed by OnEnable. Six links with two probes each make 24 entries. The
    // journal needs no clearing, since building the template wrote nothing to it.
    Journal wakes;
    for (int i = 0; i < kLinks; ++i) {
        const auto probes = copied[i]->GetComponents<Probe>();
        ASSERT_EQ(probes.size(), 2u);
        EXPECT_EQ(copied[i]->Name(), "n" + std::to_string(i));
        EXPECT_EQ(probes[0]->buddy.Get(), i + 1 < kLinks ? copied[i + 1] : outside) << i;
        EXPECT_EQ(probes[1]->buddy.Get(), copied[(i + kLinks - 1) % kLinks]) << i;
        for (int k = 0; k < 2; ++k) {
            wakes.push_back(copied[i]->Name() + ".Awake");
            wakes.push_back(copied[i]->Name() + ".OnEnable");
        }
    }
    EXPECT_EQ(journal, wakes);
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    GameObject* root = GameObject::Create("root");
    root->SetLocalPosition({1, 1, 0});
    root->SetLocalScale({2, 2, 1});
    root->SetLocalEulerAngles({0, 0, 90});
    GameObject* child = GameObject::Create("child", root);
    child->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1, 0) doubles to (2, 0), turns to (0,
    // 2) and moves by (1, 1) to (1, 3).
    EXPECT_NEAR(child->Position().x, 1.0f, 1e-5);
    EXPECT_NEAR(child->Position().y, 3.0f, 1e-5);
    // Sets a world position, so the parent's transform has to be undone to find the local one: (5,
    // 5) less (1, 1) is (4, 4), turned back (4, -4), halved (2, -2).
    child->SetPosition({5, 5, 0});
    EXPECT_NEAR(child->Position().x, 5.0f, 1e-5);
    EXPECT_NEAR(child->Position().y, 5.0f, 1e-5);
    // Re-parenting keeps the world placement when asked to.
    child->SetParent(nullptr, true);
    // With no parent left, local and world values agree, so the child itself must now carry the
    // scale of 2 and the 90 degrees it used to inherit.
    EXPECT_NEAR(child->LocalPosition().x, 5.0f, 1e-5);
    EXPECT_NEAR(child->LossyScale().x, 2.0f, 1e-5);
    EXPECT_NEAR(child->EulerAngles().z, 90.0f, 1e-5);
    // A cycle is refused.
    child->SetParent(root, false);
    // The child hangs under root again, so this call would close a loop. It is refused with a
    // logged error rather than an exception, and root keeps having no parent.
    root->SetParent(child);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_TRUE(Log::ContainsError("descendant"));
}

TEST_F(LifecycleTest, FindSkipsInactiveAndTemplates) {
    GameObject* tpl = GameObject::CreateTemplate("same");
    tpl->AddComponent<Probe>();
    GameObject* off = GameObject::Create("same");
    off->AddComponent<Probe>();
    off->SetActive(false);
    // So far only a template and an inactive object bear the name, and both lookups must pass over
    // them and return null. The active object created next is then the only match, even though it
    // is the newest of the three.
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindGameObject("same"), nullptr);
    GameObject* on = GameObject::Create("same");
    Probe* p = on->AddComponent<Probe>();
    EXPECT_EQ(FindObjectOfType<Probe>(), p);
    EXPECT_EQ(FindGameObject("same"), on);
}

}  // namespace
