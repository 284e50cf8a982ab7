#pragma once
// Event<Args...>: the multicast callback. Subscribers are called in subscription order over a
// snapshot taken when the raise begins, so adding or removing during a raise changes only later
// raises. Removal needs the handler's identity: (object, member function) or the token returned
// by Add. A subscriber that is a destroyed scene object is skipped.
//
// The model raises an event for every step of a cascade, so the snapshot costs no copy: a raise
// holds the current list, and a change made while any raise holds it goes to a fresh copy. The
// copy shares the subscriptions themselves, so a handler keeps one state whichever list calls
// it. The held list outlives the event itself should a handler destroy the event's owner.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // An event belongs to its owner: copying a component does not copy who listens to it.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    ~Event() { Release(list_); }

    /// Subscribes a free handler; keep the token to remove it.
    EventToken Add(Handler fn) { return Push(std::move(fn), Identity{}); }

    /// Subscribes a member function (of the target's class or a base of it); remove it again
    /// with the same (object, member).
    template <class T, class C, class R, class = std::enable_if_t<std::is_base_of_v<C, T>>>
    EventToken Add(T* target, R (C::*method)(Args...)) {
        return PushOwned(
            [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); },
            MakeIdentity(target, method), target);
    }
    template <class T, class C, class R, class = std::enable_if_t<std::is_base_of_v<C, T>>>
    EventToken Add(T* target, R (C::*method)(Args...) const) {
        return PushOwned(
            [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); },
            MakeIdentity(target, method), target);
    }

    /// Removes the last subscription with this token; unknown tokens are ignored.
    void Remove(EventToken token) {
        EraseLast([token](const SubPtr& s) { return s->token == token; });
    }
    /// Removes the last subscription of (target, method); nothing if it is not subscribed.
    template <class T, class C, class R, class = std::enable_if_t<std::is_base_of_v<C, T>>>
    void Remove(T* target, R (C::*method)(Args...)) {
        RemoveIdentity(MakeIdentity(target, method));
    }
    template <class T, class C, class R, class = std::enable_if_t<std::is_base_of_v<C, T>>>
    void Remove(T* target, R (C::*method)(Args...) const) {
        RemoveIdentity(MakeIdentity(target, method));
    }
    void Clear() {
        Release(list_);
        list_ = nullptr;
    }

    bool HasSubscribers() const { return Count() != 0; }
    explicit operator bool() const { return HasSubscribers(); }
    std::size_t Count() const { return list_ ? list_->subs.size() : 0; }

    /// Calls every subscriber present when the raise begins; does nothing without subscribers.
    void Raise(Args... args) const {
        if (!list_ || list_->subs.empty())
            return;
        // Held for the whole raise (a handler may throw or destroy this event): while held,
        // nobody changes it, so its elements stay where they are.
        struct Hold {
            List* list;
            explicit Hold(List* l) : list(l) { ++list->holders; }
            ~Hold() { Release(list); }
            Hold(const Hold&) = delete;
            Hold& operator=(const Hold&) = delete;
        } hold(list_);
        for (const SubPtr& s : hold.list->subs) {
            if (!s->owner.IsNull() && !Object::IsAlive(s->owner))
                continue;
            s->fn(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

  private:
    struct Identity {
        const void* target = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        const void* type = nullptr;  // distinguishes member pointers of different classes
        bool operator==(const Identity& o) const {
            return target != nullptr && target == o.target && type == o.type && method == o.method;
        }
    };
    struct Sub {
        EventToken token;
        Identity id;
        ObjectId owner;  // set when the target is a scene object
        Handler fn;
    };
    // The subscriptions and who holds them: the event itself and every raise walking them.
    using SubPtr = std::shared_ptr<Sub>;
    struct List {
        std::vector<SubPtr> subs;
        std::uint32_t holders = 1;
    };
    static void Release(List* list) {
        if (list && --list->holders == 0)
            delete list;
    }
    // The list to change: the current one, or a copy of it while a raise holds it.
    std::vector<SubPtr>& Writable() {
        if (!list_) {
            list_ = new List();
        } else if (list_->holders > 1) {
            List* copy = new List{list_->subs};
            Release(list_);
            list_ = copy;
        }
        return list_->subs;
    }
    template <class Match>
    void EraseLast(Match match) {
        if (!list_)
            return;
        const std::vector<SubPtr>& subs = list_->subs;
        for (std::size_t i = subs.size(); i-- > 0;) {
            if (match(subs[i])) {
                std::vector<SubPtr>& w = Writable();
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    template <class T, class M>
    static Identity MakeIdentity(T* target, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "unexpected member pointer size");
        Identity id;
        id.target = static_cast<const void*>(target);
        std::memcpy(id.method.data(), &method, sizeof(M));
        static const char tag = 0;
        id.type = &tag;  // one tag per (T, M) instantiation
        return id;
    }

    template <class F>
    EventToken Push(F&& fn, Identity id) {
        // Subscriptions of destroyed scene objects are never called again; drop them here so
        // a long-lived event does not collect them scene after scene.
        std::vector<SubPtr>& subs = Writable();
        std::erase_if(
            subs, [](const SubPtr& s) { return !s->owner.IsNull() && !Object::IsAlive(s->owner); });
        auto s = std::make_shared<Sub>();
        s->token = ++nextToken_;
        s->id = id;
        s->fn = std::forward<F>(fn);
        subs.push_back(std::move(s));
        return subs.back()->token;
    }
    template <class F, class T>
    EventToken PushOwned(F&& fn, Identity id, T* target) {
        EventToken t = Push(std::forward<F>(fn), id);
        if constexpr (std::is_base_of_v<Object, T>) {
            list_->subs.back()->owner = static_cast<const Object*>(target)->GetInstanceId();
        }
        return t;
    }
    void RemoveIdentity(const Identity& id) {
        EraseLast([&id](const SubPtr& s) { return s->id == id; });
    }

    List* list_ = nullptr;
    EventToken nextToken_ = 0;
};

}  // namespace engine
