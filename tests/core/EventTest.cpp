#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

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
    DestroyImmediate(go);
    e.Raise(5);  // must not touch the destroyed listener
    EXPECT_EQ(free, 1);
}

}  // namespace
