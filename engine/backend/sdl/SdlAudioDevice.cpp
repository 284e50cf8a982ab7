#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

constexpr int kInitialMixChannels = 32;
constexpr int kMaxMixChannels = 256;
// How long the output stays open with nothing playing: sounds come in runs (a tap, its answer),
// and opening a device takes a few milliseconds.
constexpr double kQuietBeforeClosing = 2.0;

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        // Undoes the init above, so a second attempt starts the audio subsystem afresh and picks
        // up a changed driver setting.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int MixVolume(float volume, bool muted) {
    if (muted)
        return 0;
    // Rounds to the mixer's 0 to 128 scale: 0.3 gives 38.4, so 38; values outside 0 to 1 are
    // clamped first.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Length of a WAV file without a mixer, from its own format.
float WavLength(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length))
        return -1.0f;
    SDL_FreeWAV(buffer);
    // Bytes per second: 44100 Hz, two channels and 16 bits give 176400, so 352800 bytes last 2
    // seconds.
    double perSecond =
        static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return perSecond > 0 ? static_cast<float>(length / perSecond) : 0.0f;
}

// Length of an Ogg Vorbis file without a decoder: the last page's sample position over the
// sample rate of the identification header. -1 when the file is not one.
float OggLength(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return -1.0f;
    const Sint64 size = SDL_RWsize(rw);
    std::vector<unsigned char> data(size > 0 ? static_cast<std::size_t>(size) : 0);
    const bool read = !data.empty() && SDL_RWread(rw, data.data(), 1, data.size()) == data.size();
    SDL_RWclose(rw);
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at]) |
               static_cast<std::uint32_t>(data[at + 1]) << 8 |
               static_cast<std::uint32_t>(data[at + 2]) << 16 |
               static_cast<std::uint32_t>(data[at + 3]) << 24;
    };
    if (!read || data.size() < 28 || std::memcmp(data.data(), "OggS", 4) != 0)
        return -1.0f;
    // First page: header, segment table, then the identification packet "\x01vorbis".
    const std::size_t first = 27 + data[26];
    // The packet starts after the 27-byte header and its segment table. Sixteen bytes of it are
    // needed because the sample rate occupies bytes 12 to 15.
    if (first + 16 > data.size() || data[first] != 1 ||
        std::memcmp(data.data() + first + 1, "vorbis", 6) != 0)
        return -1.0f;
    const std::uint32_t rate = u32(first + 12);
    std::int64_t samples = -1;
    for (std::size_t at = 0; at + 27 <= data.size();) {
        if (std::memcmp(data.data() + at, "OggS", 4) != 0)
            break;
        const std::uint64_t granule = u32(at + 6) | static_cast<std::uint64_t>(u32(at + 10)) << 32;
        // All bits set means that no packet ends on this page, so the last known position stands.
        if (granule != ~0ull)
            samples = static_cast<std::int64_t>(granule);
        std::size_t body = 0;
        const std::size_t segments = data[at + 26];
        if (at + 27 + segments > data.size())
            break;
        for (std::size_t i = 0; i < segments; ++i)
            body += data[at + 27 + i];
        // The segment table holds the body's sizes: two segments of 255 and 40 bytes move on by 27
        // + 2 + 295 = 324. The step is at least 27, so the loop ends even on damaged data.
        at += 27 + segments + body;
    }
    if (rate == 0 || samples < 0)
        return -1.0f;
    return static_cast<float>(static_cast<double>(samples) / rate);
}

// A file someone is fetching (a page downloads some sounds only when first played) is not
// missing: it plays once it arrives. Anything else is a fault worth an error.
void LogUnloadable(const std::string& path, const char* why) {
    if (AudioDevice::ReportMissingClip(path))
        Log::Info("sound '" + path + "' is not here yet; it plays once it has arrived");
    else
        Log::Error("cannot load sound '" + path + "': " + why);
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(bool openOutput) {
    if (!openOutput)
        return;
    Mix_Init(MIX_INIT_OGG);
    open_ = OpenMixer();
    if (!open_) {
        // Copied now, because the second attempt can overwrite the mixer's error text.
        std::string why = Mix_GetError();
        // The game plays on without sound; the silent driver keeps channels and timing real.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        open_ = OpenMixer();
        Log::Warning("no sound device (" + why + ")" +
                     (open_ ? ": playing silently" : ": running without a mixer"));
    }
    if (open_) {
        Uint16 format = 0;
        // Loaded chunks are in the mixer's output format, so LoadClip needs these values to turn
        // byte counts into seconds.
        Mix_QuerySpec(&freq_, &format, &channelsOut_);
        bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
        Mix_AllocateChannels(kInitialMixChannels);
        // Indexes of mix_ are mixer channel numbers, so its size must match the number allocated.
        mix_.resize(kInitialMixChannels);
    }
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (Clip& c : clips_) {
        if (c.chunk)
            Mix_FreeChunk(c.chunk);
        if (c.music)
            Mix_FreeMusic(c.music);
    }
    if (open_) {
        if (!suspended_)
            Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

void SdlAudioDevice::Settle() {
#if defined(__EMSCRIPTEN__)
    // A page may start sound only in answer to a tap: an output closed there would come back
    // silent.
    return;
#endif
    if (!open_ || suspended_)
        return;
    // A paused sound is waiting to go on: the output stays open for it.
    const bool held = std::any_of(channels_.begin(), channels_.end(), [](const auto& entry) {
        const Channel& ch = entry.second;
        return ch.pausedAt >= 0.0 && (ch.main >= 0 || ch.streaming || !ch.oneShots.empty());
    });
    if (held || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) {
        quietSince_ = -1.0;
        return;
    }
    const double now = Now();
    if (quietSince_ < 0.0) {
        quietSince_ = now;
    } else if (now - quietSince_ >= kQuietBeforeClosing) {
        Mix_CloseAudio();
        suspended_ = true;
        quietSince_ = -1.0;
    }
}

bool SdlAudioDevice::Resume() {
    if (!suspended_)
        return open_;
    suspended_ = false;
    // The same request as at the start, on the same driver: the clips, converted to what was
    // obtained then, still fit.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        Log::Warning(std::string("the sound output did not open again (") + Mix_GetError() +
                     "): playing silently");
        open_ = false;
        return false;
    }
    Mix_AllocateChannels(static_cast<int>(mix_.size()));
    std::fill(mix_.begin(), mix_.end(), MixOwner{});
    // Closing ended the music stream too.
    streamOwner_ = -1;
    for (auto& [id, ch] : channels_) {
        ch.main = -1;
        ch.streaming = false;
        ch.oneShots.clear();
    }
    return true;
}

double SdlAudioDevice::Now() const {
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

ClipInfo SdlAudioDevice::LoadClip(const std::string& path) {
    if (auto it = byPath_.find(path); it != byPath_.end()) {
        return {it->second, clips_[it->second - 1].length};
    }
    Clip clip;
    if (open_) {
        clip.chunk = Mix_LoadWAV(path.c_str());
        if (!clip.chunk) {
            LogUnloadable(path, Mix_GetError());
            return {};
        }
        double perSecond = static_cast<double>(freq_) * channelsOut_ * bytesPerSample_;
        clip.length = perSecond > 0 ? static_cast<float>(clip.chunk->alen / perSecond) : 0.0f;
    } else {
        float length = WavLength(path);
        if (length < 0.0f)
            length = OggLength(path);
        if (length < 0.0f) {
            // Neither a WAV nor an Ogg Vorbis file we can read without a mixer: a silent clip.
            SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb");
            if (!probe) {
                LogUnloadable(path, SDL_GetError());
                return {};
            }
            SDL_RWclose(probe);
            length = 0.0f;
        }
        clip.length = length;
    }
    return Remember(path, clip, byPath_);
}

ClipInfo SdlAudioDevice::Remember(const std::string& path, const Clip& clip,
                                  std::unordered_map<std::string, ClipId>& byPath) {
    clips_.push_back(clip);
    const auto id = static_cast<ClipId>(clips_.size());
    byPath[path] = id;
    return {id, clip.length};
}

ClipInfo SdlAudioDevice::LoadStream(const std::string& path) {
    // Without a mixer nothing is decoded anyway: the clip's length is all there is to know.
    if (!open_)
        return LoadClip(path);
    if (auto it = streamsByPath_.find(path); it != streamsByPath_.end())
        return {it->second, clips_[it->second - 1].length};
    Clip clip;
    // Opening reads the headers only; the sound is decoded as the mixer plays it.
    clip.music = Mix_LoadMUS(path.c_str());
    if (!clip.music) {
        LogUnloadable(path, Mix_GetError());
        return {};
    }
    const double duration = Mix_MusicDuration(clip.music);
    clip.length = duration > 0.0 ? static_cast<float>(duration) : 0.0f;
    return Remember(path, clip, streamsByPath_);
}

int SdlAudioDevice::TakeMixChannel(int engineChannel, bool main) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(mix_.size()); ++i) {
        // A slot whose sound has ended still names its owner; nothing clears it at that moment, so
        // the mixer is asked as well.
        if (mix_[i].channel < 0 || !Mix_Playing(i)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        int n = static_cast<int>(mix_.size());
        if (n >= kMaxMixChannels)
            return -1;  // that many overlapping sounds: drop this one
        int grown = std::min(kMaxMixChannels, n * 2);
        Mix_AllocateChannels(grown);
        mix_.resize(grown);
        found = n;
    }
    // A finished sound's mixer channel is reused: forget it on its former owner.
    MixOwner& owner = mix_[found];
    // If the old owner kept this number, its next Stop or volume change would hit the new sound.
    if (owner.channel >= 0) {
        auto it = channels_.find(owner.channel);
        if (it != channels_.end()) {
            if (owner.main && it->second.main == found)
                it->second.main = -1;
            std::erase(it->second.oneShots, found);
        }
    }
    // Claimed before playback starts; a caller whose sound then fails to start must reset the
    // slot.
    owner.channel = engineChannel;
    owner.main = main;
    return found;
}

void SdlAudioDevice::ApplyVolume(const Channel& ch) {
    if (!open_)
        return;
    int v = MixVolume(ch.volume, ch.muted);
    if (ch.streaming)
        Mix_VolumeMusic(v);
    if (ch.main >= 0)
        Mix_Volume(ch.main, v);
    for (int m : ch.oneShots)
        Mix_Volume(m, v);
}

// Ends the channel's main clip, the music stream included.
void SdlAudioDevice::HaltMain(Channel& ch) {
    if (open_ && ch.main >= 0) {
        Mix_HaltChannel(ch.main);
        mix_[ch.main] = MixOwner{};
    }
    if (ch.streaming) {
        if (open_)
            Mix_HaltMusic();
        streamOwner_ = -1;
    }
    ch.main = -1;
    ch.streaming = false;
}

void SdlAudioDevice::Play(int channel, ClipId clip, bool loop, float volume, bool muted) {
    Channel& ch = At(channel);
    UnPause(channel);
    ch.volume = volume;
    ch.muted = muted;
    HaltMain(ch);
    ch.silentEnd = 0.0;
    ch.silentLoop = false;
    ch.loop = 0;
    if (clip <= 0 || clip > static_cast<ClipId>(clips_.size()))
        return;
    const Clip& c = clips_[clip - 1];
    if (open_ && loop) {
        ch.loop = clip;
        if (muted)
            return;
    }
    if (!Resume()) {
        ch.silentLoop = loop;
        ch.silentEnd = Now() + c.length;
        return;
    }
    if (c.music) {
        // The mixer has one music stream: whichever channel had it loses it.
        if (auto owner = channels_.find(streamOwner_); owner != channels_.end())
            owner->second.streaming = false;
        streamOwner_ = -1;
        Mix_VolumeMusic(MixVolume(volume, muted));
        if (Mix_PlayMusic(c.music, loop ? -1 : 0) < 0) {
            Log::Error(std::string("cannot play music: ") + Mix_GetError());
            return;
        }
        ch.streaming = true;
        streamOwner_ = channel;
        return;
    }
    int m = TakeMixChannel(channel, true);
    if (m < 0)
        return;
    Mix_Volume(m, MixVolume(volume, muted));
    if (Mix_PlayChannel(m, c.chunk, loop ? -1 : 0) < 0) {
        mix_[m] = MixOwner{};
        return;
    }
    ch.main = m;
}

void SdlAudioDevice::PlayOneShot(int channel, ClipId clip, float volume, bool muted) {
    Channel& ch = At(channel);
    ch.muted = muted;
    if (!open_ || clip <= 0 || clip > static_cast<ClipId>(clips_.size()) || !Resume())
        return;
    int m = TakeMixChannel(channel, false);
    if (m < 0)
        return;
    Mix_Volume(m, MixVolume(volume, muted));
    if (Mix_PlayChannel(m, clips_[clip - 1].chunk, 0) < 0) {
        mix_[m] = MixOwner{};
        return;
    }
    if (ch.pausedAt >= 0.0)
        Mix_Pause(m);  // waits with the rest of its channel
    ch.oneShots.push_back(m);
}

void SdlAudioDevice::Stop(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return;
    Channel& ch = it->second;
    UnPause(channel);
    HaltMain(ch);
    if (open_) {
        for (int m : ch.oneShots) {
            Mix_HaltChannel(m);
            mix_[m] = MixOwner{};
        }
    }
    ch.oneShots.clear();
    ch.silentEnd = 0.0;
    ch.silentLoop = false;
    ch.loop = 0;
}

bool SdlAudioDevice::IsPlaying(int channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return false;
    const Channel& ch = it->second;
    if (!open_)
        return ch.silentLoop || (ch.pausedAt >= 0.0 ? ch.pausedAt : Now()) < ch.silentEnd;
    if (ch.loop != 0 && ch.muted)
        return true;
    if (ch.streaming)
        return Mix_PlayingMusic() != 0;
    return ch.main >= 0 && mix_[ch.main].channel == channel && mix_[ch.main].main &&
           Mix_Playing(ch.main) != 0;
}

void SdlAudioDevice::Pause(int channel) {
    Channel& ch = At(channel);
    if (ch.pausedAt >= 0.0)
        return;
    ch.pausedAt = Now();
    if (!open_)
        return;
    if (ch.streaming)
        Mix_PauseMusic();
    if (ch.main >= 0)
        Mix_Pause(ch.main);
    for (int m : ch.oneShots)
        Mix_Pause(m);
}

void SdlAudioDevice::UnPause(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end() || it->second.pausedAt < 0.0)
        return;
    Channel& ch = it->second;
    // Without a mixer the clip's end moves on by the time it stood still.
    ch.silentEnd += Now() - ch.pausedAt;
    ch.pausedAt = -1.0;
    if (!open_)
        return;
    if (ch.streaming)
        Mix_ResumeMusic();
    if (ch.main >= 0)
        Mix_Resume(ch.main);
    for (int m : ch.oneShots)
        Mix_Resume(m);
}

void SdlAudioDevice::SetVolume(int channel, float volume) {
    Channel& ch = At(channel);
    ch.volume = volume;
    ApplyVolume(ch);
}

void SdlAudioDevice::SetMuted(int channel, bool muted) {
    Channel& ch = At(channel);
    if (open_ && ch.loop != 0 && muted != ch.muted) {
        if (!muted) {
            Play(channel, ch.loop, true, ch.volume, false);
            return;
        }
        HaltMain(ch);
    }
    ch.muted = muted;
    ApplyVolume(ch);
}

void SdlAudioDevice::ReleaseChannel(int channel) {
    // Must come before the erase, which discards the mixer channel numbers needed to halt the
    // sounds.
    Stop(channel);
    channels_.erase(channel);
}

}  // namespace engine::sdl
