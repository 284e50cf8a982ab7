#pragma once
// Base of everything that lives in a scene (game objects and components). Each object has a
// generational id in one registry, so a reference can tell that its object is gone without
// ever touching freed memory.

#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;       // slot in the registry; 0 is never used
    std::uint32_t generation = 0;  // bumped when the slot is freed

    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return index == 0; }
};

class Object;

namespace detail {
// One registry for every object. A slot keeps its generation when freed (bumped), so an old id
// never matches the slot's next occupant. Here rather than in Object.cpp so that the question
// "is it still alive", asked by every reference and every event raise, costs no call.
struct ObjectRegistry {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: index 0 means "no object"
    std::vector<std::uint32_t> freeSlots;
};
inline ObjectRegistry& Objects() {
    // Never destroyed: objects may still unregister while statics are torn down at exit.
    static ObjectRegistry* registry = new ObjectRegistry();
    return *registry;
}
}  // namespace detail

class Object {
  public:
    Object();
    Object(const Object&);                              // a copy is a new object with its own id
    Object& operator=(const Object&) { return *this; }  // ids never move
    virtual ~Object();

    ObjectId GetInstanceId() const { return id_; }

    /// True while the object with this id exists (not yet destroyed).
    static bool IsAlive(ObjectId id) { return Find(id) != nullptr; }
    /// The live object behind an id, or nullptr.
    static Object* Find(ObjectId id) {
        const detail::ObjectRegistry& r = detail::Objects();
        if (id.index == 0 || id.index >= r.slots.size())
            return nullptr;
        const detail::ObjectRegistry::Slot& slot = r.slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

  private:
    ObjectId id_;
};

}  // namespace engine
