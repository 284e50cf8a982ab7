#pragma once
// AudioClip: a sound file (WAV or OGG) the game refers to. Clips are made once per path and live
// for the whole run, so an AudioClip* can be stored in a field and compared freely; nullptr means
// "no clip". The sound itself is loaded by the current audio device on first use; a file that
// cannot be loaded plays as silence.

#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioClip {
  public:
    /// The clip for a file path (absolute, or relative to the working folder).
    static AudioClip* Load(const std::string& path);

    /// File name without folder and extension ("win" for "sound/win.wav").
    const std::string& name() const { return name_; }
    /// The name a clip loaded from this path gets.
    static std::string NameOf(const std::string& path);
    const std::string& Path() const { return path_; }
    /// Length in seconds: as the current device knows it, else from the file's header; 0 when
    /// the file cannot be read.
    float length() const;
    /// The clip's id in the current device (0: no device, or the file could not be loaded).
    ClipId DeviceId() const;
    /// The clip's id as a stream in the current device (AudioDevice::LoadStream).
    ClipId StreamId() const;

    explicit AudioClip(std::string path);

  private:
    std::string path_;
    std::string name_;
};

}  // namespace engine
