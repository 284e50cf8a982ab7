#pragma once
// NullAudioDevice: sound output without a sound card, for tests. It records every play (clip,
// channel, time, muted or not, one-shot or not) and follows each channel on a clock (the
// unscaled game time by default), so a test can ask what a player would hear at any moment.
// Clip lengths come from the file's header when the file exists, or are set by the test.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
  public:
    NullAudioDevice();

    struct PlayRecord {
        std::string clip;  // clip name: file name without folder and extension
        std::string path;
        int channel = 0;
        double time = 0;  // on the device's clock
        bool muted = false;
        bool oneShot = false;
        bool loop = false;
        float volume = 1.0f;
        bool streamed = false;  // opened with LoadStream
    };

    /// Gives the clip at `path` a length; a clip known this way needs no file. Also changes a
    /// clip already loaded.
    void SetClipLength(const std::string& path, float seconds);
    double Now() const { return clock_(); }

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    /// Plays recorded on one channel, in order.
    std::vector<PlayRecord> PlaysOn(int channel) const;
    void ClearPlays() { plays_.clear(); }

    /// Names of the clips sounding on the channel now (main clip first), muted or not; none
    /// while the channel is paused.
    std::vector<std::string> PlayingClips(int channel) const;
    /// Whether a player hears the channel now: something plays on it and it is not muted.
    bool Audible(int channel) const;
    bool IsMuted(int channel) const;
    bool IsPaused(int channel) const;

    ClipInfo LoadClip(const std::string& path) override;
    /// A stream is a clip of its own, told apart in the records; as on a real device, one
    /// sounding stream ends when another starts.
    ClipInfo LoadStream(const std::string& path) override;
    void Play(int channel, ClipId clip, bool loop, float volume, bool muted) override;
    void PlayOneShot(int channel, ClipId clip, float volume, bool muted) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void Pause(int channel) override;
    void UnPause(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetMuted(int channel, bool muted) override;
    void ReleaseChannel(int channel) override;

  private:
    struct Clip {
        std::string path;
        std::string name;
        float length = 0.0f;
        bool stream = false;
    };
    struct Sound {
        ClipId clip = 0;
        double start = 0;
        bool loop = false;
    };
    struct Channel {
        bool hasMain = false;
        Sound main;
        std::vector<Sound> oneShots;
        bool muted = false;
        float volume = 1.0f;
        double pausedAt = -1;  // on the clock, -1 when not paused
    };

    ClipInfo Load(const std::string& path, bool stream);
    /// Whether `s` has not ended by `now` (a paused channel's clock stands at its pause).
    bool Sounding(const Sound& s, double now) const;
    double ClockOf(const Channel& ch) const { return ch.pausedAt >= 0 ? ch.pausedAt : Now(); }
    void Record(int channel, ClipId clip, bool muted, bool oneShot, bool loop, float volume);

    std::function<double()> clock_;
    std::vector<Clip> clips_;  // index = id - 1
    std::map<std::string, ClipId> byPath_;
    std::map<std::string, ClipId> streamsByPath_;
    std::map<std::string, float> lengths_;  // set by tests
    std::map<int, Channel> channels_;
    std::vector<PlayRecord> plays_;
};

}  // namespace engine
