#pragma once
// AudioDevice: the sound output a backend provides. The engine's AudioSource components are
// channels; each gets a channel number and talks to the device through it. A channel plays one
// main clip (Play/Stop/IsPlaying) and any number of overlapping one-shots. Mute keeps a sound
// running silently, so unmuting resumes it at the point time has reached.
//
// A long piece (music) is better opened with LoadStream than LoadClip: it is then read from its
// file while it plays instead of being decoded whole into memory first.

#include <functional>
#include <string>

namespace engine {

using ClipId = int;  // 0 = no clip

struct ClipInfo {
    ClipId id = 0;        // 0 when the file could not be loaded
    float length = 0.0f;  // seconds
};

class AudioDevice {
  public:
    /// A device that is still installed uninstalls itself, so nothing plays into freed memory.
    virtual ~AudioDevice();

    /// Loads a WAV or OGG file (absolute path, or relative to the working folder). Loading the
    /// same path again returns the same clip.
    virtual ClipInfo LoadClip(const std::string& path) = 0;
    /// Opens a file to be played as a channel's main clip, decoded bit by bit as it sounds.
    /// Only one stream sounds at a time: playing one on any channel ends the one before, as
    /// if its channel had been stopped. A device without streams loads it as a clip.
    virtual ClipInfo LoadStream(const std::string& path) { return LoadClip(path); }

    /// Starts `clip` from its beginning on `channel`, replacing what the channel played.
    virtual void Play(int channel, ClipId clip, bool loop, float volume, bool muted) = 0;
    /// Plays `clip` once on `channel` without stopping what already plays there.
    virtual void PlayOneShot(int channel, ClipId clip, float volume, bool muted) = 0;
    /// Stops the channel's main clip and its one-shots.
    virtual void Stop(int channel) = 0;
    /// Whether the channel's main clip is still playing (muted or paused counts as playing).
    virtual bool IsPlaying(int channel) const = 0;
    /// Holds what sounds on the channel (main clip and one-shots) where it is, silent, until
    /// UnPause goes on from there. Play and Stop end the hold; a one-shot played meanwhile
    /// waits with the rest.
    virtual void Pause(int channel) = 0;
    virtual void UnPause(int channel) = 0;
    /// Change the channel's volume (0..1) / mute while it plays; applies to its one-shots too.
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void SetMuted(int channel, bool muted) = 0;
    /// Called when an AudioSource goes away: the channel is stopped and may be reused.
    virtual void ReleaseChannel(int channel) { Stop(channel); }

    /// The device the engine plays through; nullptr when none is installed (all silent).
    static AudioDevice* Current();
    /// Installs a device (not owned). Pass nullptr to remove it.
    static void SetCurrent(AudioDevice* device);

    /// Told the path of each clip a device could not open, so a page can fetch files it
    /// downloads only when needed; the next load of that path tries the file again. The hook
    /// answers true when the file is on its way: then it is not missing, only not there yet.
    static void SetMissingClipHook(std::function<bool(const std::string&)> hook);
    /// True when the hook has the file on its way.
    static bool ReportMissingClip(const std::string& path);
};

}  // namespace engine
