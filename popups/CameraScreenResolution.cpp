/*
 * Sets the orthographic size and position of one camera so that its view suits the current screen
 * shape. Start either fits at once or records the designed view, and Update repeats the work of
 * the chosen mode every frame. When fitting, the screen size, safe area and canvas scale pass
 * through FreeRect, AreaNow picks the world rectangle, and Fit turns the two into a zoom and a
 * centre. The other mode depends on the values that Start recorded.
 */
#include "popups/CameraScreenResolution.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

// Looked up afresh on every call; the result can be null, so each caller checks it first.
engine::Camera* CameraScreenResolution::Target() const {
    if (auto* own = gameObject()->GetComponent<engine::Camera>())
        return own;
    return engine::Camera::main();
}

void CameraScreenResolution::Start() {
    if (mode == Mode::FitPlayArea) {
        Fit();
        return;
    }
    engine::Camera* camera = Target();
    if (!camera)
        return;
    const float aspect = camera->aspect();
    const float size = camera->orthographicSize();
    CameraPos = camera->gameObject()->Position();
    defaultHeight = size;
    // The orthographic size is half the view's height, so this is half its width: size 5 at aspect
    // 1.6 gives 8.
    defaultWeidth = size * aspect;
}

void CameraScreenResolution::Update() {
    if (mode == Mode::FitPlayArea)
        Fit();
    else
        KeepDesignedWidthOrHeight();
}

void CameraScreenResolution::KeepDesignedWidthOrHeight() {
    engine::Camera* camera = Target();
    if (!camera)
        return;
    const float a = camera->aspect();
    engine::GameObject* go = camera->gameObject();
    if (maintainWidth) {
        camera->SetOrthographicSize(defaultWeidth / a);
        const float s = camera->orthographicSize();
        // With a recorded size of 5 and half width of 8, an aspect of 1.25 gives size 6.4. An
        // adaptPosition of -1 then puts y at 1.4, and the bottom edge stays at 1.4 - 6.4 = -5.
        go->SetPosition({CameraPos.x, adaptPosition * (defaultHeight - s), CameraPos.z});
    } else {
        const float s = camera->orthographicSize();
        go->SetPosition({adaptPosition * (defaultWeidth - s * a), CameraPos.y, CameraPos.z});
    }
}

engine::Rect CameraScreenResolution::FreeRect() const {
    const engine::Vector2 screen = engine::Screen::Size();
    const Insets& in = engine::Canvas::ScreenIsUpright() ? upright : sideways;
    const float f = canvas ? canvas->scaleFactor() : 1.0f;
    // The interface's bands lie inside the safe area, so the cut-outs come on top of them.
    const engine::ScreenInsets safe = engine::Screen::SafeInsets();
    const float x0 = in.left * f + safe.left;
    const float y0 = in.bottom * f + safe.bottom;
    // At least one pixel is kept, so bands wider than the screen cannot make the scale in Fit zero
    // or negative.
    const float w = std::max(1.0f, screen.x - (in.left + in.right) * f - (safe.left + safe.right));
    const float h = std::max(1.0f, screen.y - (in.top + in.bottom) * f - (safe.top + safe.bottom));
    return {x0, y0, w, h};
}

engine::Rect CameraScreenResolution::AreaNow() const {
    const bool upright = engine::Canvas::ScreenIsUpright() && uprightPlayArea.width > 0 &&
                         uprightPlayArea.height > 0;
    return upright ? uprightPlayArea : playArea;
}

void CameraScreenResolution::Fit() {
    engine::Camera* camera = Target();
    const engine::Vector2 screen = engine::Screen::Size();
    const engine::Rect area = AreaNow();
    if (!camera || screen.x <= 0 || screen.y <= 0 || area.width <= 0 || area.height <= 0)
        return;
    const engine::Rect free = FreeRect();
    // The tighter direction decides. For a 16 by 9 area and 1920 by 900 free pixels, min(120, 100)
    // gives 100 pixels per unit, and a screen 1080 high needs size 5.4.
    const float pixelsPerUnit = std::min(free.width / area.width, free.height / area.height);
    const float size = screen.y / (2.0f * pixelsPerUnit);
    // The area's centre goes to the free part's centre.
    const engine::Vector2 freeCentre = free.Center();
    const engine::Vector2 areaCentre = area.Center();
    engine::GameObject* go = camera->gameObject();
    const engine::Vector3 at = go->Position();
    // The camera moves against the free part's offset: a free centre 90 pixels below the screen's,
    // at 100 pixels per unit, raises the camera by 0.9.
    const engine::Vector3 to{areaCentre.x - (freeCentre.x - screen.x / 2) / pixelsPerUnit,
                             areaCentre.y - (freeCentre.y - screen.y / 2) / pixelsPerUnit, at.z};
    // Only real changes are written, so a still screen stays still.
    if (std::fabs(camera->orthographicSize() - size) > 1e-5f)
        camera->SetOrthographicSize(size);
    if (!engine::math::Near(at, to))
        go->SetPosition(to);
}

void CameraScreenResolution::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(canvas);
}

void CameraScreenResolution::Describe(engine::StateWriter& out) const {
    if (mode == Mode::KeepDesignedView) {
        out.Field("maintainWidth", maintainWidth);
        out.Field("adaptPosition", adaptPosition);
        out.Field("defaultWeidth", defaultWeidth);
        out.Field("defaultHeight", defaultHeight);
        return;
    }
    const engine::Rect free = FreeRect();
    out.Field("freeX", free.x);
    out.Field("freeY", free.y);
    out.Field("freeWidth", free.width);
    out.Field("freeHeight", free.height);
}
