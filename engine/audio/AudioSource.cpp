/*
 * Keeps a channel's settings in the component and passes commands on to whichever device is
 * current, under a channel number fixed at construction. Volume and mute are stored even with no
 * device installed and handed over again with each play, while clip, loop and streaming choices
 * are read only when Play runs. Nothing here caches a device or a clip id.
 */
#include "engine/audio/AudioSource.h"

#include <string>

namespace engine {

int AudioSource::NextChannel() {
    static int next = 0;
    // Counts up from 1 and never goes back, so a source created later does not take over the
    // number of one destroyed earlier.
    return ++next;
}

AudioSource::AudioSource() : channel_(NextChannel()) {}

// A copy (Instantiate) is a channel of its own with the same settings.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_),
      streamed_(other.streamed_),
      channel_(NextChannel()) {}

AudioSource::~AudioSource() {
    if (AudioDevice* device = AudioDevice::Current())
        device->ReleaseChannel(channel_);
}

void AudioSource::SetVolume(float v) {
    // Clamped to 0..1 before it is stored, so 1.5 is kept and sent as 1.
    volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    if (AudioDevice* device = AudioDevice::Current())
        device->SetVolume(channel_, volume_);
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    if (AudioDevice* device = AudioDevice::Current())
        device->SetMuted(channel_, on);
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = AudioDevice::Current();
    return device && device->IsPlaying(channel_);
}

void AudioSource::Play() {
    AudioDevice* device = AudioDevice::Current();
    if (!device || !clip_)
        return;
    // The id is looked up at each Play because ids belong to a device and the device may have
    // changed since.
    const ClipId id = streamed_ ? clip_->StreamId() : clip_->DeviceId();
    if (id == 0) {
        // The old clip stops even when the new one cannot be heard, as with any Play.
        device->Stop(channel_);
        return;
    }
    device->Play(channel_, id, loop_, volume_, mute_);
}

void AudioSource::Stop() {
    if (AudioDevice* device = AudioDevice::Current())
        device->Stop(channel_);
}

void AudioSource::Pause() {
    if (AudioDevice* device = AudioDevice::Current())
        device->Pause(channel_);
}

void AudioSource::UnPause() {
    if (AudioDevice* device = AudioDevice::Current())
        device->UnPause(channel_);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    AudioDevice* device = AudioDevice::Current();
    if (!device || !clip)
        return;
    const ClipId id = clip->DeviceId();
    if (id == 0)
        return;
    // The source's own volume scales the one-shot: 0.5 with a volumeScale of 0.5 is sent as 0.25.
    device->PlayOneShot(channel_, id, volume_ * volumeScale, mute_);
}

// A disabled or deactivated source falls silent, as a switched-off speaker would.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Describe(StateWriter& out) const {
    out.Field("clip", clip_ ? clip_->name() : std::string());
    out.Field("isPlaying", isPlaying());
    out.Field("mute", mute_);
    out.Field("volume", volume_);
    out.Field("loop", loop_);
}

}  // namespace engine
