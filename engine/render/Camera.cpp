/*
 * Converts points between screen pixels, viewport fractions and world units. The viewport pair
 * does the maths from the object's position and the half-height; the screen pair only scales by
 * the screen's size around it. Nothing is cached: position and screen size are read on each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {

// A tagged camera ends the search at once; an untagged one is only remembered, so search order
// decides between equals.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* cam : FindObjectsOfType<Camera>()) {
        if (!cam->Enabled())
            continue;
        if (cam->gameObject()->CompareTag("MainCamera"))
            return cam;
        if (!first)
            first = cam;
    }
    return first;
}

void Camera::SetOrthographicSize(float size) {
    // Zero or negative sizes become 0.0001, so WorldToViewportPoint never divides by a zero
    // half-height.
    orthographicSize_ = std::max(size, 1e-4f);
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Vector3 c = gameObject() ? gameObject()->Position() : Vector3{};
    float halfW = orthographicSize_ * aspect();
    float halfH = orthographicSize_;
    // With size 5 and the camera at y = 0, viewport y 0.75 gives (1.5 - 1) * 5 = 2.5.
    return {c.x + (viewport.x * 2 - 1) * halfW, c.y + (viewport.y * 2 - 1) * halfH,
            c.z + viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = gameObject() ? gameObject()->Position() : Vector3{};
    float halfW = orthographicSize_ * aspect();
    float halfH = orthographicSize_;
    // The exact inverse: world y 2.5 gives (2.5 / 5 + 1) / 2 = 0.75.
    return {((world.x - c.x) / halfW + 1) / 2, ((world.y - c.y) / halfH + 1) / 2, world.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 size = Screen::Size();
    // z is not scaled: it stays a depth in world units from the camera.
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 size = Screen::Size();
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * size.x, v.y * size.y, v.z};
}

void Camera::Describe(StateWriter& out) const {
    out.Field("orthographicSize", orthographicSize_);
    out.Field("aspect", aspect());
}

}  // namespace engine
