/*
 * Holds the one process-wide pointer to the installed device, which a device clears on destruction
 * if it is still current.
 */
#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {
AudioDevice* g_device = nullptr;
}

AudioDevice::~AudioDevice() {
    if (g_device == this)
        g_device = nullptr;
}

AudioDevice* AudioDevice::Current() {
    return g_device;
}
void AudioDevice::SetCurrent(AudioDevice* device) {
    g_device = device;
}

}  // namespace engine
