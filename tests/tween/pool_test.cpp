// ObjectPool: the four actions, reuse order, the limit of kept objects, and pooled scene
// objects that were destroyed while they were kept.

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Ref.h"
#include "engine/pool/ObjectPool.h"

using engine::GameObject;
using engine::ObjectPool;
using engine::Ref;

namespace {

// Plain values with every action logged.
struct Logged {
    std::vector<std::string> log;
    int made = 0;
    // The actions capture this, so a Logged must stay where it was built. The log and the counter
    // are declared before the pool: they exist when it is made and still exist when its destructor
    // logs what it discards. The last three arguments switch off the double-return check, set the
    // initial capacity to 5 and keep at most 2 objects.
    ObjectPool<int> pool{[this] {
                             log.push_back("create");
                             return ++made;
                         },
                         [this](int& v) { log.push_back("get " + std::to_string(v)); },
                         [this](int& v) { log.push_back("release " + std::to_string(v)); },
                         [this](int& v) { log.push_back("destroy " + std::to_string(v)); },
                         false,
                         5,
                         2};
};

TEST(ObjectPool, MakesOnlyWhenNothingIsKeptAndReusesTheLastReturned) {
    Logged l;
    EXPECT_EQ(l.made, 0);  // the initial capacity makes nothing
    const int a = l.pool.Get();
    const int b = l.pool.Get();
    // With 1 returned first and 2 after it, the next Get takes 2 from the top. The log holds two
    // creates for three gets, and a freshly made object passes through the get action as well.
    l.pool.Release(a);
    l.pool.Release(b);
    EXPECT_EQ(l.pool.Get(), b);
    EXPECT_EQ(l.log, (std::vector<std::string>{"create", "get 1", "create", "get 2", "release 1",
                                               "release 2", "get 2"}));
    // Object 2 is out again and object 1 is still kept, so the total is the sum of both counts.
    EXPECT_EQ(l.pool.CountActive(), 1);
    EXPECT_EQ(l.pool.CountInactive(), 1);
    EXPECT_EQ(l.pool.CountAll(), 2);
}

TEST(ObjectPool, AReturnBeyondTheMaximumDiscardsTheObject) {
    Logged l;
    const int a = l.pool.Get();
    const int b = l.pool.Get();
    const int c = l.pool.Get();
    l.pool.Release(a);
    l.pool.Release(b);
    l.log.clear();
    l.pool.Release(c);  // two are kept already
    // The release action runs even for an object that is discarded right after it, so cleanup done
    // there is not skipped. The discarded object also leaves the total, which drops from 3 to 2.
    EXPECT_EQ(l.log, (std::vector<std::string>{"release 3", "destroy 3"}));
    EXPECT_EQ(l.pool.CountInactive(), 2);
    EXPECT_EQ(l.pool.CountAll(), 2);
}

TEST(ObjectPool, ClearAndTheDestructorDiscardTheKeptObjects) {
    // Declared outside the inner block, so it outlives the pool and can show what the pool's
    // destructor adds.
    std::vector<int> destroyed;
    {
        ObjectPool<int> pool([n = 0]() mutable { return ++n; }, {}, {},
                             [&](int& v) { destroyed.push_back(v); });
        const int a = pool.Get();
        const int b = pool.Get();
        const int c = pool.Get();
        pool.Release(a);
        pool.Release(b);
        pool.Clear();
        EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
        EXPECT_EQ(pool.CountInactive(), 0);
        // Object 3 was out during Clear and so was not discarded. A cleared pool still accepts it,
        // and the destructor discards it at the end of the block.
        pool.Release(c);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(ObjectPool, ReturningTwiceIsRefusedOnlyWhenChecked) {
    ObjectPool<int> checked([] { return 7; });
    const int v = checked.Get();
    checked.Release(v);
    // The check is on by default and throws before anything is stored, so the count stays at 1.
    EXPECT_THROW(checked.Release(v), std::logic_error);
    EXPECT_EQ(checked.CountInactive(), 1);

    ObjectPool<int> unchecked([] { return 7; }, {}, {}, {}, false);
    const int w = unchecked.Get();
    unchecked.Release(w);
    unchecked.Release(w);
    EXPECT_EQ(unchecked.CountInactive(), 2);
}

TEST(ObjectPool, RefusesSettingsThatCannotWork) {
    // Refused are a missing create action and a maximum of 0 kept objects.
    EXPECT_THROW(ObjectPool<int>(nullptr), std::invalid_argument);
    EXPECT_THROW(ObjectPool<int>([] { return 1; }, {}, {}, {}, true, 10, 0), std::invalid_argument);
}

class ScenePool : public tween_test::WorldTest {};

// The catch game's pools: a template's copies under one parent, shown while out, hidden while
// kept, destroyed when discarded.
TEST_F(ScenePool, PoolsSceneObjectsAndSkipsThoseDestroyedMeanwhile) {
    GameObject* tmpl = GameObject::CreateTemplate("Apple");
    GameObject* parent = Make("Game");
    int discards = 0;
    ObjectPool<Ref<GameObject>> pool(
        [&] { return Ref<GameObject>(engine::Instantiate(tmpl, parent)); },
        [](Ref<GameObject>& g) { g->SetActive(true); },
        [](Ref<GameObject>& g) { g->SetActive(false); },
        [&](Ref<GameObject>& g) {
            ++discards;
            engine::Destroy(g);
        },
        false, 5, 10);

    Ref<GameObject> a = pool.Get();
    Ref<GameObject> b = pool.Get();
    pool.Release(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool.Get(), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(parent->ChildCount(), 2u);

    pool.Release(a);
    // The pool still holds an entry for the dead object. The next Get has to drop it and make a
    // new one, because running the get action on it would call SetActive through a dead reference.
    engine::DestroyImmediate(a.Get());  // gone with its parent, say
    Ref<GameObject> c = pool.Get();
    EXPECT_TRUE(c);
    EXPECT_NE(c, a);
    pool.Release(c);
    pool.Release(b);
    engine::DestroyImmediate(b.Get());
    // Two entries are kept here, c alive and b dead. Clear passes c alone to the destroy action,
    // and a was dropped earlier by Get without a discard, which gives 1.
    pool.Clear();
    EXPECT_EQ(discards, 1);  // only the one still alive
}

TEST_F(ScenePool, RawScenePointersAreCheckedByTheirIds) {
    GameObject* tmpl = GameObject::CreateTemplate("Pear");
    std::vector<GameObject*> discarded;
    ObjectPool<GameObject*> pool([&] { return engine::Instantiate(tmpl); }, {}, {},
                                 [&](GameObject*& g) { discarded.push_back(g); });
    GameObject* a = pool.Get();
    GameObject* b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // The last one returned is destroyed, so the dead pointer lies on top and is the first that
    // Get meets.
    engine::DestroyImmediate(b);
    GameObject* again = pool.Get();  // b is skipped without being touched
    EXPECT_EQ(again, a);
    pool.Release(again);
    pool.Clear();
    EXPECT_EQ(discarded, (std::vector<GameObject*>{a}));
}

}  // namespace
