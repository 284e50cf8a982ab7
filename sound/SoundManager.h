#pragma once
// The game's one sound player, on three channels: music (one piece at a time, streamed from its
// file, chosen per scene by MusicBackground), effects and voice (one-shots that may overlap).
// Muting silences a channel without stopping it; the mute state lasts while the game runs.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SoundManager : public engine::ComponentT<SoundManager> {
  public:
    /// The registered manager: the first one created, while it exists.
    static SoundManager* Instance();

    engine::Ref<engine::AudioSource> _musicSource;
    engine::Ref<engine::AudioSource> _effectsSource;
    engine::Ref<engine::AudioSource> _voiceSource;
    engine::AudioClip* winSound = nullptr;

    /// The clip assigned to the music channel.
    engine::AudioClip* CurrentClip() const;

    void PlayMusic(engine::AudioClip* music);
    void PlaySound(engine::AudioClip* clip);
    void PlayWinSound();
    void PlayVoice(engine::AudioClip* voice);
    void StopPlayingVoice();
    /// Holds the voice where it is (mid-word) until ResumeVoice goes on from there; a voice
    /// played or stopped meanwhile ends the hold.
    void PauseVoice();
    void ResumeVoice();
    /// false mutes the music channel, true unmutes it.
    void ToggleMusic(bool isPlay);
    /// false mutes effects and voice together, true unmutes both.
    void ToggleEffects(bool isPlay);

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;

    const char* TypeName() const override { return "SoundManager"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    static engine::Ref<SoundManager> instance_;
};
