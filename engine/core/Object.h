#pragma once
// Base of everything that lives in a scene (game objects and components). Each object has a
// generational id in one registry, so a reference can tell that its object is gone without
// ever touching freed memory.

#include <cstdint>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;       // slot in the registry; 0 is never used
    std::uint32_t generation = 0;  // bumped when the slot is freed

    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return index == 0; }
};

class Object {
  public:
    Object();
    Object(const Object&);                              // a copy is a new object with its own id
    Object& operator=(const Object&) { return *this; }  // ids never move
    virtual ~Object();

    ObjectId GetInstanceId() const { return id_; }

    /// True while the object with this id exists (not yet destroyed).
    static bool IsAlive(ObjectId id);
    /// The live object behind an id, or nullptr.
    static Object* Find(ObjectId id);

  private:
    ObjectId id_;
};

}  // namespace engine
