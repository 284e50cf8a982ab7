#pragma once
// Tap areas of world objects. ITapArea is what the pointer router asks of a world object; a 2D
// collider implements it too. TapArea is a plain rectangle in the object's local space (centred
// on `offset`, `size` wide and high), for objects that are tapped but have no collider.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ITapArea {
  public:
    virtual ~ITapArea() = default;
    virtual bool ContainsWorldPoint(Vector2 world) const = 0;
    /// A world point inside the area (its centre) for scripted taps.
    virtual Vector2 TapCenter() const = 0;
};

class TapArea : public ComponentT<TapArea>, public ITapArea {
  public:
    Vector2 size{1.0f, 1.0f};
    Vector2 offset;

    bool ContainsWorldPoint(Vector2 world) const override;
    Vector2 TapCenter() const override;
    const char* TypeName() const override { return "TapArea"; }
    void Describe(StateWriter& out) const override;
};

}  // namespace engine
