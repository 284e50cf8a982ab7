#pragma once
// AudioSource: one sound channel of the game. It plays one main clip at a time (Play restarts it
// from the beginning, Stop ends it) and any number of overlapping one-shots. Muting silences the
// channel without stopping it: time runs on, and unmuting makes the rest audible. With no clip,
// no device or a clip that could not be loaded, nothing is heard and nothing fails.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public ComponentT<AudioSource> {
  public:
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioClip* clip() const { return clip_; }
    /// Assigning a clip does not start it (nor stop the one playing).
    void SetClip(AudioClip* clip) { clip_ = clip; }
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    /// A streamed source plays its main clip from the file as it goes (AudioDevice::LoadStream),
    /// for music: a long piece never sits decoded in memory. One-shots are clips as ever.
    bool streamed() const { return streamed_; }
    void SetStreamed(bool on) { streamed_ = on; }
    bool mute() const { return mute_; }
    void SetMute(bool on);
    /// Whether the main clip is playing (also while muted or paused); one-shots do not count.
    bool isPlaying() const;

    void Play();
    void Stop();
    /// Holds the channel's sounds where they are (AudioDevice::Pause); UnPause goes on.
    void Pause();
    void UnPause();
    /// Plays `clip` once over whatever plays on this channel, at volume × volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    /// The device channel of this source (for tests that ask the device what it heard).
    int Channel() const { return channel_; }

    void OnDisable() override;
    const char* TypeName() const override { return "AudioSource"; }
    void Describe(StateWriter& out) const override;

  private:
    static int NextChannel();
    AudioClip* clip_ = nullptr;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool streamed_ = false;
    int channel_;
};

}  // namespace engine
