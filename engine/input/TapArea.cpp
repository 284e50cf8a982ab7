#include "engine/input/TapArea.h"

#include "engine/core/GameObject.h"

namespace engine {

bool TapArea::ContainsWorldPoint(Vector2 world) const {
    const GameObject* go = gameObject();
    if (!go)
        return false;
    // In local space the area is an upright rectangle, whatever the object's rotation and scale.
    const Vector3 local = go->InverseTransformPoint({world.x, world.y, 0.0f});
    const Rect r{offset.x - size.x / 2, offset.y - size.y / 2, size.x, size.y};
    return r.Contains(local.XY());
}

Vector2 TapArea::TapCenter() const {
    const GameObject* go = gameObject();
    if (!go)
        return offset;
    return go->TransformPoint({offset.x, offset.y, 0.0f}).XY();
}

void TapArea::Describe(StateWriter& out) const {
    out.Field("width", size.x);
    out.Field("height", size.y);
}

}  // namespace engine
