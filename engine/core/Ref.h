#pragma once
// Ref<T>: a non-owning reference to a scene object that tests false once the object has been
// destroyed. This is how "if the object still exists" is asked everywhere in the game.

#include <stdexcept>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: allows `Ref<T> r = nullptr`
    Ref(T* p) : ptr_(p) {   // NOLINT: implicit from a raw pointer, like assigning in an editor
        if (p)
            id_ = static_cast<const Object*>(p)->GetInstanceId();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}  // NOLINT

    /// The object, or nullptr if it was never set or has been destroyed.
    T* Get() const { return (ptr_ && Object::IsAlive(id_)) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p)
            throw std::logic_error("Ref: the referenced object does not exist");
        return p;
    }
    T& operator*() const { return *operator->(); }

    ObjectId Id() const { return id_; }
    void Reset() {
        ptr_ = nullptr;
        id_ = {};
    }

    /// Equality by identity; two references to destroyed objects compare by their old ids.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return id_ == o.Id();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace engine
