/*
 * Pins down what an Event does when its subscriptions change while a raise is under way, be it by
 * a removal, an addition, a nested raise, an exception or the destruction of the event's owner.
 * Much of it rests on one rule: a raise works through the handlers subscribed when it began, and
 * changes count from the next raise on. Handlers append to a vector, so a test can compare both
 * the order and the number of calls. The World is reset around each test because component
 * handlers belong to objects that live in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Both handlers have the same signature and write to one list. OnOther negates its value, so 3 and
// -3 tell which of them ran and in what order.
struct Listener : ComponentT<Listener> {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    void OnOther(int v) { got.push_back(-v); }
};

class EventTest : public ::testing::Test {
  protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

TEST_F(EventTest, RaiseWithoutSubscribersDoesNothing) {
    Event<int> e;
    e.Raise(1);
    EXPECT_EQ(e.Count(), 0u);
}

TEST_F(EventTest, SubscribersAddedOrRemovedDuringARaiseOnlyAffectLaterRaises) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and reads it only when
    // raised. By then the Add below has filled it in.
    EventToken second = 0;
    e.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Remove(second);
        e.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = e.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    // The first handler runs again, so it removes a token that is already gone and adds another
    // late handler. That new one stays silent in this raise, which leaves one "late 2" from the
    // handler added during raise 1.
    e.Raise(2);
    EXPECT_EQ(calls[0], "first 2");
    EXPECT_EQ(calls[1], "late 2");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second 2"), 0);
}

TEST_F(EventTest, RemoveByObjectAndMemberTakesTheLastMatchingSubscription) {
    GameObject* go = GameObject::Create("l");
    Listener* l = go->AddComponent<Listener>();
    Event<int> e;
    e.Add(l, &Listener::OnValue);
    e.Add(l, &Listener::OnOther);
    e.Add(l, &Listener::OnValue);
    // Of value, other, value the last is dropped, leaving value, other and so 3, -3. Dropping the
    // first match instead would give -3, 3.
    e.Remove(l, &Listener::OnValue);
    e.Raise(3);
    EXPECT_EQ(l->got, (std::vector<int>{3, -3}));
    e.Remove(l, &Listener::OnOther);
    e.Remove(l, &Listener::OnOther);  // not subscribed any more: nothing happens
    e.Raise(4);
    EXPECT_EQ(l->got, (std::vector<int>{3, -3, 4}));
}

TEST_F(EventTest, DestroyedTargetsAreSkipped) {
    GameObject* go = GameObject::Create("l");
    Listener* l = go->AddComponent<Listener>();
    Event<int> e;
    int free = 0;
    e.Add(l, &Listener::OnValue);
    e.Add([&](int) { ++free; });
    // From here l dangles while its subscription was never removed by hand, so the test can look
    // only at the free handler's count.
    DestroyImmediate(go);
    e.Raise(5);  // must not touch the destroyed listener
    EXPECT_EQ(free, 1);
}

TEST_F(EventTest, AHandlerThatRemovesItselfFinishesItsCallAndIsGoneNextTime) {
    Event<int> e;
    std::vector<std::string> calls;
    EventToken self = 0;
    // The captured text lives in the handler: it must survive the handler's own removal.
    self = e.Add([&, text = std::string(40, 'x')](int v) {
        // Forty characters exceed the inline buffer of common std::string implementations, so the
        // text sits on the heap. If this call freed the running handler, the next line would read
        // released memory.
        e.Remove(self);
        calls.push_back(text.substr(0, 3) + std::to_string(v));
    });
    e.Add([&](int v) { calls.push_back("other" + std::to_string(v)); });
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"xxx1", "other1", "other2"}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST_F(EventTest, ANestedRaiseRunsWholeInsideTheOuterOneAndEachKeepsItsOwnList) {
    Event<int> e;
    std::vector<std::string> calls;
    EventToken first = 0;
    first = e.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // Only the outer value triggers the nested raise. Without the check, the raise with 2
        // would call this handler again and never end.
        if (v == 1) {
            e.Raise(2);
            // Removed after the nested raise: the outer raise still calls it below.
            e.Remove(first);
        }
    });
    e.Add([&](int v) {
        calls.push_back("b" + std::to_string(v));
        if (v == 2)
            e.Add([&](int w) { calls.push_back("c" + std::to_string(w)); });
    });
    // Raise 1 calls a, which raises 2 in full (a2, b2) and then removes itself, and only then does
    // the outer raise reach b1. The handler c was added after both raises had begun, so neither
    // calls it, and raise 3 finds just b and c.
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
    calls.clear();
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"b3", "c3"}));
}

TEST_F(EventTest, AThrowingHandlerLeavesTheSubscriptionsAsItsChangesMadeThem) {
    Event<int> e;
    std::vector<std::string> calls;
    EventToken later = 0;
    e.Add([&](int v) {
        calls.push_back("thrower" + std::to_string(v));
        if (v == 1) {
            e.Remove(later);
            e.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
            throw std::runtime_error("broken handler");
        }
    });
    later = e.Add([&](int v) { calls.push_back("later" + std::to_string(v)); });
    // The exception leaves Raise and reaches the caller, so the later handler is not called with
    // 1. Both changes made before the throw stand: two handlers, less one, plus one, gives the
    // count of 2.
    EXPECT_THROW(e.Raise(1), std::runtime_error);
    EXPECT_EQ(e.Count(), 2u);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower1", "thrower2", "added2"}));
    // A raise that kept holding its list after the throw would leak it: the sanitizer build
    // reports that at exit.
}

TEST_F(EventTest, AHandlersOwnStateIsKeptWhenTheListChangesDuringARaise) {
    Event<int> e;
    std::vector<int> counts;
    bool added = false;
    e.Add([&](int) {
        if (!added) {
            added = true;
            e.Add([](int) {});
        }
    });
    // Counts its own calls; the change above must not leave it a stale copy of itself.
    e.Add([&counts, n = 0](int) mutable { counts.push_back(++n); });
    // The list changes during this first raise, before the counter has run. If the counter then
    // worked on a copy that was thrown away, the result would be 1, 1, 2 instead of 1, 2, 3.
    e.Raise(1);
    e.Raise(2);
    e.Raise(3);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
}

// Holds the event as a member, so destroying the component destroys the event with it.
struct Announcer : ComponentT<Announcer> {
    Event<int> said;
};

TEST_F(EventTest, AHandlerMayDestroyTheEventsOwnerAndTheRaiseStillReachesTheRest) {
    GameObject* go = GameObject::Create("announcer");
    Announcer* a = go->AddComponent<Announcer>();
    std::vector<std::string> calls;
    a->said.Add([&](int v) {
        calls.push_back("destroyer" + std::to_string(v));
        DestroyImmediate(go);  // frees the event this raise is walking
    });
    // Runs after the owner is gone, so the handler and its heap-held text must outlive the event
    // they were added to.
    a->said.Add([&, text = std::string(40, 'y')](int v) {
        calls.push_back(text.substr(0, 2) + std::to_string(v));
    });
    a->said.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroyer7", "yy7"}));
    // The raise must not keep the announcer itself alive: the object is really gone.
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
}

}  // namespace
