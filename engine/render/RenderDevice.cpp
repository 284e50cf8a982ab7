#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
RenderDevice* g_device = nullptr;
}

RenderDevice::~RenderDevice() {
    if (g_device == this)
        g_device = nullptr;
}

RenderDevice* RenderDevice::Current() {
    return g_device;
}
void RenderDevice::SetCurrent(RenderDevice* device) {
    g_device = device;
}

}  // namespace engine
