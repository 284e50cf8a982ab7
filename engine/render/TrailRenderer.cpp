/*
 * Keeps a list of timed positions and draws it as separate line segments. LateUpdate drops old
 * points and adds new ones; Draw works on a copy, so drawing never changes the trail.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderDevice.h"

namespace engine {

void TrailRenderer::LateUpdate() {
    double now = Time::GameTime();
    // Dropping comes before the distance test: an object at rest for longer than `time` empties
    // the list and then records one new point.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
    Vector3 here = gameObject()->Position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance) {
        points_.push_back({here, now});
    }
}

void TrailRenderer::Draw(const DrawContext& ctx) const {
    if (points_.empty() || time <= 0)
        return;
    double now = Time::GameTime();
    // The newest end follows the object even between recorded points.
    std::vector<Point> pts = points_;
    pts.push_back({gameObject()->Position(), now});
    if (pts.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // The middle of a segment sets its one colour and width: ends 0.1 and 0.2 s old with time
        // = 0.5 give an age of 0.15 / 0.5 = 0.3.
        double mid = (pts[i].born + pts[i + 1].born) / 2;
        float age = math::Clamp01(static_cast<float>((now - mid) / time));
        Color c{
            math::Lerp(startColor.r, endColor.r, age), math::Lerp(startColor.g, endColor.g, age),
            math::Lerp(startColor.b, endColor.b, age), math::Lerp(startColor.a, endColor.a, age)};
        Vector2 seg[2] = {ctx.ToPixels(pts[i].position), ctx.ToPixels(pts[i + 1].position)};
        ctx.device->DrawPolyline(seg, math::Lerp(startWidth, endWidth, age) * ctx.pixelsPerUnit, c);
    }
}

void TrailRenderer::Describe(StateWriter& out) const {
    Renderer::Describe(out);
    out.Field("positionCount", positionCount());
}

}  // namespace engine
