/*
 * Doubles the world coordinates of the top-right corner of the main camera's view: a corner at
 * (8.9, 5) gives 17.8 by 10.
 */
#include "popups/ScreenSize.h"

#include "engine/render/Camera.h"

namespace {

engine::Vector3 TopRightCorner() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return {};
    return camera->ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
}

}  // namespace

float ScreenSize::GetScreenToWorldHeight() {
    return 2.0f * TopRightCorner().y;
}

float ScreenSize::GetScreenToWorldWidth() {
    return 2.0f * TopRightCorner().x;
}
