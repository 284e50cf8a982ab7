/*
 * Sizes and moves the camera on this object so that a play area in world units fits the part of
 * the screen the interface leaves free. FreeRect gives that part in pixels and AreaNow picks the
 * area for the screen's orientation. Fit combines the two into an orthographic size and a
 * position. It writes nothing if the camera is missing or a size is not positive.
 */
#include "popups/PlayAreaFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace {

// Equal but for float noise: read-back positions pass through the world transform.
bool Near(const engine::Vector3& a, const engine::Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
           std::fabs(a.z - b.z) < 1e-5f;
}

}  // namespace

engine::Rect PlayAreaFit::FreeRect() const {
    const engine::Vector2 screen = engine::Screen::Size();
    const Insets& in = engine::Canvas::ScreenIsUpright() ? upright : sideways;
    // Insets are in canvas units and the scale factor turns them into pixels; without a canvas
    // they count as pixels already.
    const float f = canvas ? canvas->scaleFactor() : 1.0f;
    // The interface's bands lie inside the safe area, so the cut-outs come on top of them.
    const engine::ScreenInsets safe = engine::Screen::SafeInsets();
    const float x0 = in.left * f + safe.left;
    const float y0 = in.bottom * f + safe.bottom;
    // At least one pixel remains even if the bands cover the screen, so the scale in Fit stays
    // above zero.
    const float w = std::max(1.0f, screen.x - (in.left + in.right) * f - (safe.left + safe.right));
    const float h = std::max(1.0f, screen.y - (in.top + in.bottom) * f - (safe.top + safe.bottom));
    return {x0, y0, w, h};
}

engine::Rect PlayAreaFit::AreaNow() const {
    // An upright area without a positive width and height counts as not set, and the general one
    // is used.
    const bool upright = engine::Canvas::ScreenIsUpright() && uprightPlayArea.width > 0 &&
                         uprightPlayArea.height > 0;
    return upright ? uprightPlayArea : playArea;
}

void PlayAreaFit::Fit() {
    engine::Camera* camera = gameObject()->GetComponent<engine::Camera>();
    const engine::Vector2 screen = engine::Screen::Size();
    const engine::Rect playArea = AreaNow();
    if (!camera || screen.x <= 0 || screen.y <= 0 || playArea.width <= 0 || playArea.height <= 0)
        return;
    const engine::Rect free = FreeRect();
    // The smaller ratio lets both dimensions fit. A free part of 1920 x 880 and an area of 16 x 8
    // give min(120, 110) = 110 pixels per unit.
    const float pixelsPerUnit =
        std::min(free.width / playArea.width, free.height / playArea.height);
    // The size is half the height of the whole screen, not of the free part: 1080 / 220 = 4.91.
    const float size = screen.y / (2.0f * pixelsPerUnit);
    // The area's centre goes to the free part's centre.
    const engine::Vector2 freeCentre = free.Center();
    const engine::Vector2 areaCentre = playArea.Center();
    const engine::Vector3 at = gameObject()->Position();
    // The camera moves opposite to the wanted shift. With 200 pixels taken at the top, the free
    // centre is at 440 instead of 540, so the camera rises by 100 / 110 = 0.91 units and the area
    // appears lower.
    const engine::Vector3 to{areaCentre.x - (freeCentre.x - screen.x / 2) / pixelsPerUnit,
                             areaCentre.y - (freeCentre.y - screen.y / 2) / pixelsPerUnit, at.z};
    // Only real changes are written, so a still screen stays still.
    if (std::fabs(camera->orthographicSize() - size) > 1e-5f)
        camera->SetOrthographicSize(size);
    if (!Near(at, to))
        gameObject()->SetPosition(to);
}

void PlayAreaFit::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(canvas);
}

void PlayAreaFit::Describe(engine::StateWriter& out) const {
    // Computed afresh, so the reported pixels match the screen at this moment rather than the last
    // Fit.
    const engine::Rect free = FreeRect();
    out.Field("freeX", free.x);
    out.Field("freeY", free.y);
    out.Field("freeWidth", free.width);
    out.Field("freeHeight", free.height);
}
