/*
 * Fits the main camera to the current screen shape by holding on to the view it had in Start.
 * Start records the size, width and position before Update changes them. Update then works from
 * those records each frame, so its corrections do not add up.
 */
#include "popups/CameraScreenResolution.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace {

std::string Number(float v) {
    // Seven significant digits: what a float shows when printed plainly.
    std::ostringstream s;
    s.precision(7);
    s << v;
    return s.str();
}

}  // namespace

void CameraScreenResolution::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return;
    const float aspect = camera->aspect();
    const float size = camera->orthographicSize();
    engine::Log::Info(Number(aspect));
    engine::Log::Info(Number(size));
    CameraPos = camera->gameObject()->Position();
    defaultHeight = size;
    // Orthographic size is half the view's height, so this is half its width: size 5 at 16:9 gives
    // 8.89.
    defaultWeidth = size * aspect;
}

void CameraScreenResolution::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return;
    const float a = camera->aspect();
    engine::GameObject* go = camera->gameObject();
    if (maintainWidth) {
        // Half width 8.89 on a 4:3 screen needs size 6.67. With adaptPosition -1 the camera's y
        // becomes 1.67, and the bottom edge stays at 1.67 - 6.67 = -5.
        camera->SetOrthographicSize(defaultWeidth / a);
        const float s = camera->orthographicSize();
        go->SetPosition({CameraPos.x, adaptPosition * (defaultHeight - s), CameraPos.z});
    } else {
        const float s = camera->orthographicSize();
        // Here the size is left alone and the width varies, so the shift is sideways.
        go->SetPosition({adaptPosition * (defaultWeidth - s * a), CameraPos.y, CameraPos.z});
    }
}

void CameraScreenResolution::Describe(engine::StateWriter& out) const {
    out.Field("maintainWidth", maintainWidth);
    out.Field("adaptPosition", adaptPosition);
    out.Field("defaultWeidth", defaultWeidth);
    out.Field("defaultHeight", defaultHeight);
}
