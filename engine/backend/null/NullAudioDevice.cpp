/*
 * Simulates playback by arithmetic on a clock: a sound is a clip id with a start time, and whether
 * it still sounds is worked out when asked, from its start, length and loop flag. Loading turns a
 * path into an id, playing stamps a start time and adds a record, and the queries compare those
 * stamps with the clock. Pausing freezes a channel's clock, and resuming shifts its start times.
 * No timer or update call is needed.
 */
#include "engine/backend/null/NullAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
NullAudioDevice::NullAudioDevice() : clock_([] { return Time::UnscaledTime(); }) {}

void NullAudioDevice::SetClipLength(const std::string& path, float seconds) {
    lengths_[path] = seconds;
    // A path may be loaded both as a clip and as a stream, so both tables are searched. Sounding
    // reads the length afresh each time, so a new length also moves the end of a sound already
    // playing.
    for (auto* paths : {&byPath_, &streamsByPath_}) {
        auto it = paths->find(path);
        if (it == paths->end())
            continue;
        if (it->second == 0) {
            paths->erase(it);  // was missing: the next load makes it
        } else {
            clips_[static_cast<std::size_t>(it->second - 1)].length = seconds;
        }
    }
}

ClipInfo NullAudioDevice::LoadClip(const std::string& path) {
    return Load(path, false);
}
ClipInfo NullAudioDevice::LoadStream(const std::string& path) {
    return Load(path, true);
}

ClipInfo NullAudioDevice::Load(const std::string& path, bool stream) {
    // Separate tables give the same path one id as a clip and another as a stream.
    std::map<std::string, ClipId>& byPath = stream ? streamsByPath_ : byPath_;
    auto known = byPath.find(path);
    if (known != byPath.end()) {
        if (known->second == 0)
            return {};  // missing, already reported
        return {known->second, clips_[static_cast<std::size_t>(known->second - 1)].length};
    }
    float length = 0.0f;
    auto set = lengths_.find(path);
    if (set != lengths_.end()) {
        length = set->second;
    } else {
        const ClipFileInfo file = ReadClipFile(path);
        if (!file.exists) {
            // Once per path: the missing clip plays as silence from then on.
            byPath.emplace(path, 0);
            Log::Warning("Audio: cannot open the clip \"" + path + "\"");
            return {};
        }
        // An unknown format only warns: the clip still gets an id, so plays of it are recorded.
        if (!file.readable)
            Log::Warning("Audio: unknown sound format in \"" + path + "\"");
        length = file.length;
    }
    clips_.push_back({path, AudioClip::NameOf(path), length, stream});
    // Taken after the push, so the first clip gets id 1 and 0 stays free for "no clip". Clips are
    // never removed from the list, which keeps every id valid.
    const ClipId id = static_cast<ClipId>(clips_.size());
    byPath[path] = id;
    return {id, length};
}

bool NullAudioDevice::Sounding(const Sound& s, double now) const {
    if (s.clip <= 0 || s.clip > static_cast<ClipId>(clips_.size()))
        return false;
    if (s.loop)
        return true;
    const float length = clips_[static_cast<std::size_t>(s.clip - 1)].length;
    // The end itself is excluded: a 2 second sound started at 10 sounds at 11.9 but not at 12.
    return now < s.start + static_cast<double>(length);
}

void NullAudioDevice::Record(int channel, ClipId clip, bool muted, bool oneShot, bool loop,
                             float volume) {
    const Clip& c = clips_[static_cast<std::size_t>(clip - 1)];
    plays_.push_back({c.name, c.path, channel, Now(), muted, oneShot, loop, volume, c.stream});
}

void NullAudioDevice::Play(int channel, ClipId clip, bool loop, float volume, bool muted) {
    Channel& ch = channels_[channel];
    // Must come before the new main clip is stamped. It moves the start times of held one-shots so
    // that they go on, and it would push the new clip's start into the future if it ran
    // afterwards.
    UnPause(channel);
    ch.muted = muted;
    ch.volume = volume;
    // An id this device does not know ends the old main clip and leaves no record.
    if (clip <= 0 || clip > static_cast<ClipId>(clips_.size())) {
        ch.hasMain = false;
        return;
    }
    // Starting a stream ends the main clip of whichever channel is streaming; one-shots there play
    // on.
    if (clips_[static_cast<std::size_t>(clip - 1)].stream) {
        for (auto& [number, other] : channels_) {
            if (other.hasMain && clips_[static_cast<std::size_t>(other.main.clip - 1)].stream)
                other.hasMain = false;
        }
    }
    ch.hasMain = true;
    ch.main = {clip, Now(), loop};
    Record(channel, clip, muted, false, loop, volume);
}

void NullAudioDevice::PlayOneShot(int channel, ClipId clip, float volume, bool muted) {
    if (clip <= 0 || clip > static_cast<ClipId>(clips_.size()))
        return;
    Channel& ch = channels_[channel];
    ch.muted = muted;
    const double now = ClockOf(ch);
    // Finished one-shots are dropped here so the list does not grow. Judged by the held clock, a
    // paused one-shot is not taken for finished.
    std::erase_if(ch.oneShots, [this, now](const Sound& s) { return !Sounding(s, now); });
    // Played during a pause, it waits with the rest: it starts where the held clock stands.
    ch.oneShots.push_back({clip, now, false});
    Record(channel, clip, muted, true, false, volume);
}

void NullAudioDevice::Stop(int channel) {
    // Looked up rather than indexed, so stopping an unused channel does not create it. Mute and
    // volume outlast a stop.
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return;
    it->second.hasMain = false;
    it->second.oneShots.clear();
    it->second.pausedAt = -1;
}

bool NullAudioDevice::IsPlaying(int channel) const {
    auto it = channels_.find(channel);
    // On a paused channel ClockOf stands still, so a clip held midway counts as playing however
    // long the pause lasts.
    return it != channels_.end() && it->second.hasMain &&
           Sounding(it->second.main, ClockOf(it->second));
}

void NullAudioDevice::Pause(int channel) {
    Channel& ch = channels_[channel];
    // A second Pause keeps the first moment; overwriting it would count the silence in between as
    // played time.
    if (ch.pausedAt < 0)
        ch.pausedAt = Now();
}

// Everything held starts later by the time it stood still, so it ends that much later.
void NullAudioDevice::UnPause(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end() || it->second.pausedAt < 0)
        return;
    Channel& ch = it->second;
    // A sound started at 4, paused at 5 and resumed at 8 was held for 3, so its start becomes 7
    // and it is again 1 second in.
    const double held = Now() - ch.pausedAt;
    ch.main.start += held;
    for (Sound& s : ch.oneShots)
        s.start += held;
    ch.pausedAt = -1;
}

void NullAudioDevice::SetVolume(int channel, float volume) {
    channels_[channel].volume = volume;
}
void NullAudioDevice::SetMuted(int channel, bool muted) {
    // Indexing creates the channel if needed, so a mute set before the first play already shows in
    // IsMuted.
    channels_[channel].muted = muted;
}
void NullAudioDevice::ReleaseChannel(int channel) {
    // Forgets the channel's mute, volume and pause along with its sounds; its entries in the play
    // records remain.
    channels_.erase(channel);
}

std::vector<NullAudioDevice::PlayRecord> NullAudioDevice::PlaysOn(int channel) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& p : plays_) {
        if (p.channel == channel)
            out.push_back(p);
    }
    return out;
}

std::vector<std::string> NullAudioDevice::PlayingClips(int channel) const {
    std::vector<std::string> out;
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return out;
    const Channel& ch = it->second;
    // A paused channel reports no clips here although IsPlaying may still be true, and Audible is
    // therefore false too.
    if (ch.pausedAt >= 0)
        return out;
    if (ch.hasMain && Sounding(ch.main, Now()))
        out.push_back(clips_[static_cast<std::size_t>(ch.main.clip - 1)].name);
    for (const Sound& s : ch.oneShots) {
        if (Sounding(s, Now()))
            out.push_back(clips_[static_cast<std::size_t>(s.clip - 1)].name);
    }
    return out;
}

bool NullAudioDevice::Audible(int channel) const {
    return !IsMuted(channel) && !PlayingClips(channel).empty();
}

bool NullAudioDevice::IsMuted(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.muted;
}

bool NullAudioDevice::IsPaused(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.pausedAt >= 0;
}

}  // namespace engine
