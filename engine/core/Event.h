#pragma once
// Event<Args...>: the multicast callback. Subscribers are called in subscription order over a
// snapshot taken when the raise begins, so adding or removing during a raise changes only later
// raises. Removal needs the handler's identity: (object, member function) or the token returned
// by Add. A subscriber that is a destroyed scene object is skipped.

#include <array>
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
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if ((*it)->token == token) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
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
    /// Removes every subscription whose target is this object.
    void RemoveAllOf(const void* target) {
        std::erase_if(subs_, [target](const auto& s) { return s->id.target == target; });
    }
    void Clear() { subs_.clear(); }

    bool HasSubscribers() const { return !subs_.empty(); }
    explicit operator bool() const { return HasSubscribers(); }
    std::size_t Count() const { return subs_.size(); }

    /// Calls every subscriber present when the raise begins; does nothing without subscribers.
    void Raise(Args... args) const {
        if (subs_.empty())
            return;
        auto snapshot = subs_;
        for (const auto& s : snapshot) {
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
        std::erase_if(
            subs_, [](const auto& s) { return !s->owner.IsNull() && !Object::IsAlive(s->owner); });
        auto s = std::make_shared<Sub>();
        s->token = ++nextToken_;
        s->id = id;
        s->fn = std::forward<F>(fn);
        subs_.push_back(std::move(s));
        return subs_.back()->token;
    }
    template <class F, class T>
    EventToken PushOwned(F&& fn, Identity id, T* target) {
        EventToken t = Push(std::forward<F>(fn), id);
        if constexpr (std::is_base_of_v<Object, T>) {
            subs_.back()->owner = static_cast<const Object*>(target)->GetInstanceId();
        }
        return t;
    }
    void RemoveIdentity(const Identity& id) {
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if ((*it)->id == id) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<std::shared_ptr<Sub>> subs_;
    EventToken nextToken_ = 0;
};

}  // namespace engine
