#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
RenderDevice* g_device = nullptr;
}

RenderDevice::~RenderDevice() {
    if (g_device == this)
        g_device = nullptr;
}

Rect RenderDevice::TextBounds(std::string_view utf8, Vector2 topLeft, const TextStyle& style) {
    // An italic or bold face may reach a little past its advance; the caller pads for that.
    const Vector2 size = MeasureText(utf8, style);
    return {topLeft.x, topLeft.y, size.x, size.y};
}

RenderDevice* RenderDevice::Current() {
    return g_device;
}
void RenderDevice::SetCurrent(RenderDevice* device) {
    g_device = device;
}

}  // namespace engine
