/*
 * Holds the one installed device and the missing-clip hook, both shared by the whole program.
 */
#include "engine/audio/AudioDevice.h"

#include <utility>

namespace engine {
namespace {
AudioDevice* g_device = nullptr;
std::function<bool(const std::string&)> g_missingClip;
}  // namespace

AudioDevice::~AudioDevice() {
    // Destroying a device that has already been replaced leaves its successor installed.
    if (g_device == this)
        g_device = nullptr;
}

AudioDevice* AudioDevice::Current() {
    return g_device;
}
void AudioDevice::SetCurrent(AudioDevice* device) {
    g_device = device;
}

void AudioDevice::SetMissingClipHook(std::function<bool(const std::string&)> hook) {
    g_missingClip = std::move(hook);
}
bool AudioDevice::ReportMissingClip(const std::string& path) {
    // With no hook set the answer is false.
    return g_missingClip && g_missingClip(path);
}

}  // namespace engine
