/*
 * Keeps one clip object per path and asks the installed device for ids and length on each call
 * instead of storing them. The stored path is what links a clip to whichever device is current.
 */
#include "engine/audio/AudioClip.h"

#include <map>
#include <memory>

#include "engine/audio/ClipFile.h"

namespace engine {

std::string AudioClip::NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    // "a.b.wav" gives "a.b"; a dot at the very start is kept, so ".wav" stays ".wav".
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// path_ is declared before name_, so it is already filled when NameOf reads it; the parameter has
// been moved from by then.
AudioClip::AudioClip(std::string path) : path_(std::move(path)), name_(NameOf(path_)) {}

AudioClip* AudioClip::Load(const std::string& path) {
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    auto it = clips.find(path);
    if (it == clips.end())
        it = clips.emplace(path, std::make_unique<AudioClip>(path)).first;
    return it->second.get();
}

// Devices keep one clip per path, so asking again is cheap and always matches the device in use.
ClipId AudioClip::DeviceId() const {
    AudioDevice* device = AudioDevice::Current();
    return device ? device->LoadClip(path_).id : 0;
}

ClipId AudioClip::StreamId() const {
    AudioDevice* device = AudioDevice::Current();
    return device ? device->LoadStream(path_).id : 0;
}

float AudioClip::length() const {
    if (AudioDevice* device = AudioDevice::Current())
        return device->LoadClip(path_).length;
    return ReadClipFile(path_).length;
}

}  // namespace engine
