#pragma once
// Sound output through SDL2_mixer. An engine channel (one AudioSource) owns at most one mixer
// channel for its main clip and any number for overlapping one-shots; mixer channels are taken
// from a shared pool that grows on demand. Muting sets a channel's mixer volume to zero, so the
// sound keeps running and comes back at the point time has reached; a muted loop (music) is
// only held instead, reported as playing, and starts again from its beginning when unmuted: it
// has no end the game could wait for, and a silent loop would keep the sound output awake.
//
// A stream (LoadStream) is the mixer's one music stream: decoded from its file bit by bit in the
// audio callback, looped by the mixer without a gap, its volume the music volume. The engine
// channel that played it last owns it.
//
// When no sound device can be opened the device falls back to SDL's silent driver, and if even
// that fails it keeps working without output: clips still report their lengths (WAV and Ogg
// Vorbis) and channels report what would be playing, so the game's timing stays the same. An
// off-screen run asks for that mixer-free way at once: it has nobody to play to, and no audio
// thread to wait for when it ends.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine::sdl {

class SdlAudioDevice final : public AudioDevice {
  public:
    /// With `openOutput` false no mixer is opened at all (no sound, no audio thread).
    explicit SdlAudioDevice(bool openOutput = true);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Whether a mixer is open (possibly on the silent driver).
    bool MixerOpen() const { return open_; }
    /// Closes the sound output once nothing has played for a while: its thread otherwise wakes
    /// for every buffer, silent or not. The next sound opens it again. Call once a frame.
    void Settle();
    /// Whether the output is closed for want of anything to play.
    bool Suspended() const { return suspended_; }

    ClipInfo LoadClip(const std::string& path) override;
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
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* music = nullptr;  // set for a stream
        float length = 0.0f;
    };
    struct Channel {
        int main = -1;           // mixer channel of the main clip, -1 when none
        bool streaming = false;  // the main clip is the music stream
        std::vector<int> oneShots;
        float volume = 1.0f;
        bool muted = false;
        // Without a mixer: when the main clip would end (game-independent wall time).
        bool silentLoop = false;
        double silentEnd = 0.0;
        // The loop this channel plays, held while muted (0: none).
        ClipId loop = 0;
        // Paused since (wall time), -1 when not: the mixer channels stand still meanwhile.
        double pausedAt = -1.0;
    };
    struct MixOwner {
        int channel = -1;  // engine channel, -1 when free
        bool main = false;
    };

    ClipInfo Remember(const std::string& path, const Clip& clip,
                      std::unordered_map<std::string, ClipId>& byPath);
    void HaltMain(Channel& ch);
    int TakeMixChannel(int engineChannel, bool main);
    void ApplyVolume(const Channel& ch);
    Channel& At(int channel) { return channels_[channel]; }
    double Now() const;
    // Opens the output again after Settle closed it; false when it cannot be opened.
    bool Resume();

    bool open_ = false;
    bool suspended_ = false;
    double quietSince_ = -1.0;  // when the mixer was last seen playing nothing, -1 when playing
    int freq_ = 0;
    int channelsOut_ = 0;
    int bytesPerSample_ = 0;
    std::vector<Clip> clips_;  // index = ClipId - 1
    std::unordered_map<std::string, ClipId> byPath_;
    std::unordered_map<std::string, ClipId> streamsByPath_;
    int streamOwner_ = -1;  // engine channel the music stream plays for, -1 when none
    std::map<int, Channel> channels_;
    std::vector<MixOwner> mix_;  // per mixer channel
};

}  // namespace engine::sdl
