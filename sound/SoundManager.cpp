/*
 * Sends each sound request to one of three audio sources, for music, effects or voice. A request
 * whose source reference is empty does nothing, so callers need no check for a missing channel.
 * The first manager to wake becomes the shared instance, and a later one removes its own object
 * while the first exists. Muting sets the flag on the source itself, and the state report reads it
 * back from there.
 */
#include "sound/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

engine::Ref<SoundManager> SoundManager::instance_;

SoundManager* SoundManager::Instance() {
    return instance_.Get();
}

void SoundManager::Awake() {
    // The reference goes empty once its manager is destroyed, so the next manager to wake can
    // register without the old one having to sign off.
    if (!instance_) {
        instance_ = this;
    } else {
        // A scene that brings its own manager keeps the first one playing.
        engine::Destroy(gameObject());
    }
}

void SoundManager::OnDestroy() {
    _musicSource.Reset();
    _effectsSource.Reset();
}

void SoundManager::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(_musicSource);
    map.Remap(_effectsSource);
    map.Remap(_voiceSource);
}

// Null without a music source, which is why Describe checks the result before it asks for a name.
engine::AudioClip* SoundManager::CurrentClip() const {
    return _musicSource ? _musicSource->clip() : nullptr;
}

void SoundManager::PlayMusic(engine::AudioClip* music) {
    if (engine::AudioSource* source = _musicSource.Get()) {
        // A piece is a minute or more of sound: read from its file as it plays, it costs no
        // memory to speak of and no wait for a whole decode when a scene starts it.
        source->SetStreamed(true);
        // Play takes no clip of its own, so the new piece has to be set first.
        source->SetClip(music);
        source->Play();
    }
}

void SoundManager::PlaySound(engine::AudioClip* clip) {
    if (engine::AudioSource* source = _effectsSource.Get()) {
        source->PlayOneShot(clip);
    }
}

void SoundManager::PlayWinSound() {
    PlaySound(winSound);
}

void SoundManager::PlayVoice(engine::AudioClip* voice) {
    if (engine::AudioSource* source = _voiceSource.Get()) {
        source->PlayOneShot(voice);
    }
}

void SoundManager::StopPlayingVoice() {
    if (engine::AudioSource* source = _voiceSource.Get()) {
        source->Stop();
    }
}

void SoundManager::PauseVoice() {
    if (engine::AudioSource* source = _voiceSource.Get()) {
        source->Pause();
    }
}

void SoundManager::ResumeVoice() {
    if (engine::AudioSource* source = _voiceSource.Get()) {
        source->UnPause();
    }
}

void SoundManager::ToggleMusic(bool isPlay) {
    if (engine::AudioSource* source = _musicSource.Get()) {
        source->SetMute(!isPlay);
    }
}

void SoundManager::ToggleEffects(bool isPlay) {
    if (engine::AudioSource* source = _effectsSource.Get()) {
        source->SetMute(!isPlay);
    }
    // Checked apart from the effects source, so that the voice is still switched when there is no
    // effects source.
    if (engine::AudioSource* source = _voiceSource.Get()) {
        source->SetMute(!isPlay);
    }
}

void SoundManager::Describe(engine::StateWriter& out) const {
    engine::AudioClip* current = CurrentClip();
    out.Field("music", current != nullptr ? current->name() : std::string());
    // A missing source is reported as false, the same as one that is not muted.
    out.Field("musicMuted", _musicSource ? _musicSource->mute() : false);
    out.Field("effectsMuted", _effectsSource ? _effectsSource->mute() : false);
    out.Field("voiceMuted", _voiceSource ? _voiceSource->mute() : false);
}
