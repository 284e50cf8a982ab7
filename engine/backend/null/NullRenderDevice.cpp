/*
 * Records draw calls in one list per kind instead of producing an image. BeginFrame empties the
 * lists, so a frame's contents stay readable after EndFrame until the next BeginFrame. Order is
 * kept within a kind, not between kinds.
 */
#include "engine/backend/null/NullRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

void NullRenderDevice::BeginFrame(Color clear) {
    clear_ = clear;
    sprites_.clear();
    texts_.clear();
    fills_.clear();
    lines_.clear();
}

void NullRenderDevice::DrawSprite(const SpriteDraw& sprite) {
    sprites_.push_back(sprite);
}

void NullRenderDevice::FillRect(const Rect& rect, Color color) {
    fills_.push_back({rect, color});
}

void NullRenderDevice::DrawPolyline(std::span<const Vector2> points, float width, Color color) {
    lines_.push_back({std::vector<Vector2>(points.begin(), points.end()), width, color});
}

Vector2 NullRenderDevice::MeasureText(std::string_view utf8, const TextStyle& style) {
    const float advance =
        (style.bold ? kBoldAdvance : kAdvance) * static_cast<float>(style.pixelSize);
    // Width depends on the letter count and boldness alone, and the height is that of one line
    // whatever the text holds. Ten plain letters at pixel size 20 give 0.5 * 20 * 10 = 100 by 1.25
    // * 20 = 25.
    return {advance * static_cast<float>(utf8::Letters(utf8)), LineHeight(style)};
}

float NullRenderDevice::LineHeight(const TextStyle& style) {
    return kLineHeight * static_cast<float>(style.pixelSize);
}

void NullRenderDevice::DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) {
    texts_.push_back({std::string(utf8), topLeft, style});
}

bool NullRenderDevice::Screenshot(const std::string& pngPath) {
    Log::Warning("NullRenderDevice: no pixels to write to \"" + pngPath + "\"");
    return false;
}

std::string NullRenderDevice::AllText() const {
    std::string out;
    for (const TextDraw& t : texts_)
        out += t.text;
    return out;
}

}  // namespace engine
