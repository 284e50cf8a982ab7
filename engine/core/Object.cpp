/*
 * Gives each object a registry slot on construction and releases it on destruction, so that ids
 * can be checked without touching the object.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

using detail::ObjectRegistry;

ObjectId Register(Object* obj) {
    ObjectRegistry& r = detail::Objects();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        // The most recently freed slot is reused first, with its generation already raised by the
        // destructor.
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
    ObjectRegistry& r = detail::Objects();
    ObjectRegistry::Slot& slot = r.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    r.freeSlots.push_back(id_.index);
}

}  // namespace engine
