#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

// One registry for every object. A slot keeps its generation when freed (bumped), so an old id
// never matches the slot's next occupant.
struct Registry {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: index 0 means "no object"
    std::vector<std::uint32_t> freeSlots;
};

Registry& Reg() {
    // Never destroyed: objects may still unregister while statics are torn down at exit.
    static Registry* registry = new Registry();
    return *registry;
}

ObjectId Register(Object* obj) {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = obj;
    return ObjectId{index, r.slots[index].generation};
}

}  // namespace

Object::Object() : id_(Register(this)) {}

Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
    Registry& r = Reg();
    Registry::Slot& slot = r.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    r.freeSlots.push_back(id_.index);
}

bool Object::IsAlive(ObjectId id) {
    return Find(id) != nullptr;
}

Object* Object::Find(ObjectId id) {
    const Registry& r = Reg();
    if (id.index == 0 || id.index >= r.slots.size())
        return nullptr;
    const Registry::Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
