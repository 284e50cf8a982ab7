/*
 * Keeps a line's points and turns them into device polylines. The position methods edit one array,
 * and Draw maps it to pixels through the DrawContext on each call, so an edit shows at the next
 * draw.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

Color LerpColor(Color a, Color b, float t) {
    return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t),
            math::Lerp(a.a, b.a, t)};
}

}  // namespace

void LineRenderer::SetPositionCount(int count) {
    // A negative count is taken as zero and empties the line.
    positions_.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer: position index " + std::to_string(index) + " out of range 0.." +
                   std::to_string(positionCount()));
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged here; the caller gets a default Vector3.
    if (index < 0 || index >= positionCount())
        return {};
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::Draw(const DrawContext& ctx) const {
    if (positions_.size() < 2)
        return;
    std::vector<Vector2> px;
    px.reserve(positions_.size());
    for (const Vector3& p : positions_) {
        px.push_back(ctx.ToPixels(useWorldSpace ? p : gameObject()->TransformPoint(p)));
    }
    // With one width and colour the whole line goes out as a single connected polyline.
    if (startWidth == endWidth && startColor == endColor) {
        ctx.device->DrawPolyline(px, startWidth * ctx.pixelsPerUnit, startColor);
        return;
    }
    const float last = static_cast<float>(px.size() - 1);
    for (std::size_t i = 0; i + 1 < px.size(); ++i) {
        // Each segment takes its style at its middle: three points give t = 0.25 and 0.75, so
        // neither end value is reached exactly.
        float t = (static_cast<float>(i) + 0.5f) / last;
        Vector2 seg[2] = {px[i], px[i + 1]};
        ctx.device->DrawPolyline(seg, math::Lerp(startWidth, endWidth, t) * ctx.pixelsPerUnit,
                                 LerpColor(startColor, endColor, t));
    }
}

void LineRenderer::Describe(StateWriter& out) const {
    Renderer::Describe(out);
    out.Field("positionCount", positionCount());
}

}  // namespace engine
