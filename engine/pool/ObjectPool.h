#pragma once
// ObjectPool<T>: keeps returned objects for reuse instead of making and destroying them.
//
//   ObjectPool<Ref<GameObject>> pool(
//       [=] { return Ref<GameObject>(Instantiate(item, parent)); },  // create
//       [](Ref<GameObject>& g) { g->SetActive(true); },              // on take
//       [](Ref<GameObject>& g) { g->SetActive(false); },             // on return
//       [](Ref<GameObject>& g) { Destroy(g); },                      // on discard
//       false, 5, 10);
//
// Take (Get) hands out a kept object, or a new one when none is kept, after the take action.
// Return (Release) runs the return action and keeps the object while fewer than `maxSize` are
// kept; beyond that the object is discarded (the discard action runs) instead. The initial
// capacity only reserves room: no object is made before the first Get. Clear (also run by the
// destructor) discards every kept object.
//
// Scene objects: a pool of Ref<T> or of pointers to scene objects notices kept objects that
// were destroyed meanwhile (say, with their scene): Get skips them and makes a new one, and
// Clear does not hand them to the discard action.

#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};

template <class T>
constexpr bool kIsScenePointer =
    std::is_pointer_v<T>&& std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>;
}  // namespace detail

template <class T>
class ObjectPool {
  public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(std::function<T()> create, Action onGet = {}, Action onRelease = {},
                        Action onDestroy = {}, bool collectionCheck = true,
                        int defaultCapacity = 10, int maxSize = 10000)
        : create_(std::move(create)),
          onGet_(std::move(onGet)),
          onRelease_(std::move(onRelease)),
          onDestroy_(std::move(onDestroy)),
          collectionCheck_(collectionCheck),
          maxSize_(maxSize) {
        if (!create_)
            throw std::invalid_argument("ObjectPool: createFunc is required");
        if (maxSize <= 0)
            throw std::invalid_argument("ObjectPool: maxSize must be above 0");
        kept_.reserve(static_cast<std::size_t>(defaultCapacity > 0 ? defaultCapacity : 0));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    /// Takes a kept object (the most recently returned) or makes a new one.
    T Get() {
        while (!kept_.empty()) {
            Entry e = std::move(kept_.back());
            kept_.pop_back();
            if (!Alive(e)) {  // destroyed while it was kept
                --countAll_;
                continue;
            }
            ++active_;
            if (onGet_)
                onGet_(e.value);
            return std::move(e.value);
        }
        T value = create_();
        ++countAll_;
        ++active_;
        if (onGet_)
            onGet_(value);
        return value;
    }

    /// Gives an object back: kept while there is room, discarded otherwise.
    void Release(T value) {
        if (collectionCheck_) {
            for (const Entry& e : kept_) {
                if (Same(e.value, value)) {
                    throw std::logic_error(
                        "ObjectPool: trying to release an object that has already been released "
                        "to the pool");
                }
            }
        }
        if (onRelease_)
            onRelease_(value);
        if (active_ > 0)
            --active_;
        if (static_cast<int>(kept_.size()) < maxSize_) {
            kept_.push_back(MakeEntry(std::move(value)));
            return;
        }
        --countAll_;
        if (onDestroy_)
            onDestroy_(value);
    }

    /// Discards every kept object.
    void Clear() {
        std::vector<Entry> kept = std::move(kept_);
        kept_.clear();
        for (Entry& e : kept) {
            --countAll_;
            if (onDestroy_ && Alive(e))
                onDestroy_(e.value);
        }
    }
    void Dispose() { Clear(); }

    /// Objects kept for reuse.
    int CountInactive() const { return static_cast<int>(kept_.size()); }
    /// Objects handed out and not yet returned.
    int CountActive() const { return active_; }
    /// Objects made by the pool and not yet discarded by it.
    int CountAll() const { return countAll_; }

  private:
    struct Entry {
        T value;
        ObjectId id{};  // scene pointers: who was kept, checked before reuse
    };

    static Entry MakeEntry(T value) {
        Entry e{std::move(value), {}};
        if constexpr (detail::kIsScenePointer<T>) {
            if (e.value)
                e.id = static_cast<const Object*>(e.value)->GetInstanceId();
        }
        return e;
    }
    static bool Alive(const Entry& e) {
        if constexpr (detail::IsRef<T>::value) {
            return static_cast<bool>(e.value);
        } else if constexpr (detail::kIsScenePointer<T>) {
            return e.value != nullptr && Object::IsAlive(e.id);
        } else {
            return true;
        }
    }
    static bool Same(const T& a, const T& b) {
        if constexpr (detail::IsRef<T>::value) {
            return a.Id() == b.Id();
        } else if constexpr (std::is_pointer_v<T> || std::equality_comparable<T>) {
            return a == b;
        } else {
            return false;
        }
    }

    std::function<T()> create_;
    Action onGet_;
    Action onRelease_;
    Action onDestroy_;
    bool collectionCheck_;
    int maxSize_;
    std::vector<Entry> kept_;
    int active_ = 0;
    int countAll_ = 0;
};

}  // namespace engine
