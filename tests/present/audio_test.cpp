/*
 * Checks sound playback against the null backend's audio device, which keeps a record of plays
 * that the tests can query by channel. The fixture registers clip lengths first; tests then start
 * sources, advance time with RunSeconds and ask what is playing or audible. The expected results
 * follow from adding up those times against the lengths. The last test instead writes small WAV
 * and Ogg files and checks the length read from their headers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PresentFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace present_test {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::NullBackend;
using Strings = std::vector<std::string>;

class AudioTest : public PresentTest {
  protected:
    void SetUp() override {
        // The base SetUp must come first: it creates the backend that audio() reaches into.
        PresentTest::SetUp();
        // The timings in the tests rest on these lengths: 2 s for the line, 10 s for the music and
        // 0.5 s for the pop.
        audio().SetClipLength("voice/line.ogg", 2.0f);
        audio().SetClipLength("music/map.ogg", 10.0f);
        audio().SetClipLength("sfx/pop.wav", 0.5f);
    }
    engine::NullAudioDevice& audio() { return backend->audio; }
    static AudioSource* MakeSource(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<AudioSource>();
    }
    static AudioClip* Line() { return AudioClip::Load("voice/line.ogg"); }
    static AudioClip* Music() { return AudioClip::Load("music/map.ogg"); }
    static AudioClip* Pop() { return AudioClip::Load("sfx/pop.wav"); }
};

// The clock runs 3 s, then 4 s muted, then 3.1 s: 10.1 s in total, just past the 10 s clip. Had
// muting paused or restarted the music, it would still be playing at the end.
TEST_F(AudioTest, MutedMusicRunsOnAndIsHeardAgainWhereTimeHasGot) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(Music());
    music->Play();
    NullBackend::RunSeconds(3);
    music->SetMute(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(audio().Audible(music->Channel()));
    NullBackend::RunSeconds(4);
    music->SetMute(false);
    EXPECT_TRUE(audio().Audible(music->Channel()));
    // Unmuting did not restart it: it ends 10 s after it began.
    NullBackend::RunSeconds(3.1f);
    EXPECT_FALSE(music->isPlaying());
    // A single recorded play shows that neither mute change started the clip anew.
    ASSERT_EQ(audio().PlaysOn(music->Channel()).size(), 1u);
}

// The line runs from 0 to 2 s and the pop from 0.5 to 1 s. Both play at 0.5 s, only the line is
// left at 1.1 s, and nothing at 2.1 s.
TEST_F(AudioTest, OneShotsOverlapAndFollowTheChannelsMute) {
    AudioSource* voice = MakeSource("Voice");
    voice->SetMute(true);
    voice->PlayOneShot(Line());
    NullBackend::RunSeconds(0.5f);
    voice->PlayOneShot(Pop());
    EXPECT_EQ(audio().PlayingClips(voice->Channel()), (Strings{"line", "pop"}));
    EXPECT_FALSE(audio().Audible(voice->Channel()));
    EXPECT_FALSE(voice->isPlaying());  // one-shots are not the main clip

    // Unmuting while the line plays makes the rest of it audible.
    NullBackend::RunSeconds(0.6f);
    voice->SetMute(false);
    EXPECT_EQ(audio().PlayingClips(voice->Channel()), Strings{"line"});
    EXPECT_TRUE(audio().Audible(voice->Channel()));
    NullBackend::RunSeconds(1.0f);
    EXPECT_FALSE(audio().Audible(voice->Channel()));

    // The record keeps plays that have ended. Its muted flag tells how the play began, so the line
    // still counts as muted although it was unmuted halfway.
    const auto plays = audio().PlaysOn(voice->Channel());
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "line");
    EXPECT_TRUE(plays[0].muted && plays[0].oneShot);
    EXPECT_NEAR(plays[1].time - plays[0].time, 0.5, 0.02);

    // Stop silences the one-shots too.
    voice->PlayOneShot(Line());
    voice->Stop();
    EXPECT_TRUE(audio().PlayingClips(voice->Channel()).empty());
}

TEST_F(AudioTest, PlayRestartsTheMainClipAndLoopsKeepGoing) {
    AudioSource* src = MakeSource("Effects");
    src->SetClip(Line());
    src->Play();
    NullBackend::RunSeconds(1.5f);
    // One second after this restart, 2.5 s have passed since the first Play, longer than the 2 s
    // clip, so still playing proves the restart. A further 1.1 s brings it to 2.1 s and the clip
    // ends.
    src->Play();  // from the beginning again
    NullBackend::RunSeconds(1.0f);
    EXPECT_TRUE(src->isPlaying());
    NullBackend::RunSeconds(1.1f);
    EXPECT_FALSE(src->isPlaying());

    src->SetLoop(true);
    src->Play();
    // Five seconds is two and a half rounds of the 2 s clip, so only looping can keep it playing.
    NullBackend::RunSeconds(5.0f);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // Audio runs on real time: a paused game does not hold a clip.
    engine::Time::SetTimeScale(0);
    // Looping has to go off before this Play, or the clip would not end by itself within the 2.1
    // s.
    src->SetLoop(false);
    src->Play();
    NullBackend::RunSeconds(2.1f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, MissingClipsAreSilence) {
    AudioSource* src = MakeSource("Effects");
    src->Play();  // no clip
    src->PlayOneShot(nullptr);
    AudioClip* missing = AudioClip::Load("/nonexistent/gone.wav");
    // The clip's name is the file name without folder and extension, and a clip that cannot be
    // loaded still has one.
    EXPECT_EQ(missing->name(), "gone");
    EXPECT_FLOAT_EQ(missing->length(), 0.0f);
    src->SetClip(missing);
    src->Play();
    src->PlayOneShot(missing);
    EXPECT_FALSE(src->isPlaying());
    // No attempt above, whether with no clip, a null one-shot or a missing file, may leave a play
    // in the device's record.
    EXPECT_TRUE(audio().Plays().empty());
    EXPECT_TRUE(engine::Log::Contains("/nonexistent/gone.wav"));

    // Without any device nothing plays and nothing fails either.
    engine::AudioDevice::SetCurrent(nullptr);
    src->SetClip(Line());
    src->Play();
    src->SetMute(true);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, ADestroyedSourceFallsSilent) {
    AudioSource* src = MakeSource("Voice");
    // The channel number is copied first because src must not be used once its object is
    // destroyed.
    const int channel = src->Channel();
    src->SetClip(Music());
    src->Play();
    ASSERT_TRUE(audio().Audible(channel));
    engine::DestroyImmediate(src->gameObject());
    EXPECT_FALSE(audio().Audible(channel));
    EXPECT_FALSE(audio().IsPlaying(channel));
}

// Writes a silent 16-bit PCM file. Integers go out in the machine's own byte order, which matches
// WAV on little-endian hosts.
void WriteWav(const std::string& path, std::uint32_t rate, std::uint16_t channels,
              std::uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // A frame holds one 2-byte sample per channel. For example, 11025 mono frames make 22050
    // bytes, which at 44100 bytes per second last 0.5 s.
    const std::uint32_t data = frames * channels * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes. It covers "WAVE" (4), the LIST chunk (12),
    // the fmt chunk (24) and the data header (8), 48 in all, plus the samples.
    u32(36 + 4 + 8 + data);
    out.write("WAVE", 4);
    out.write("LIST", 4);  // a chunk before "fmt " must be skipped
    u32(4);
    out.write("INFO", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(data);
    const std::vector<char> silence(data, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Two Ogg pages: the Vorbis identification header and a last page whose granule position is
// the number of samples per channel.
void WriteOgg(const std::string& path, std::uint32_t rate, std::uint64_t samples) {
    std::ofstream out(path, std::ios::binary);
    // Builds one page with at most one segment. The size fits a single byte only while the packet
    // is shorter than 255 bytes, since a value of 255 would mean that the packet continues. An
    // empty packet gives a page with no segments.
    auto page = [&](unsigned char type, std::uint64_t granule, const std::string& packet) {
        out.write("OggS", 4);
        out.put(0);
        out.put(static_cast<char>(type));
        out.write(reinterpret_cast<const char*>(&granule), 8);
        const char zeros[12] = {};
        out.write(zeros, 12);  // serial, sequence, checksum
        out.put(packet.empty() ? 0 : 1);
        if (!packet.empty())
            out.put(static_cast<char>(packet.size()));
        out.write(packet.data(), static_cast<std::streamsize>(packet.size()));
    };
    // The hex escape ends at 'v', which is not a hex digit, so this is 7 bytes: the packet type 1
    // and then "vorbis".
    std::string id("\x01vorbis", 7);
    id.append(4, '\0');  // version
    id.push_back(2);     // channels
    id.append(reinterpret_cast<const char*>(&rate), 4);
    id.append(12, '\0');
    id.push_back(1);
    // Type 2 marks the first page of a stream and type 4 the last, whose granule position carries
    // the length.
    page(2, 0, id);
    page(4, samples, "");
}

TEST_F(AudioTest, LengthsComeFromTheFileHeader) {
    const auto dir = std::filesystem::temp_directory_path() / "tovrel-present-audio";
    std::filesystem::create_directories(dir);
    const std::string mono = (dir / "mono.wav").string();
    const std::string stereo = (dir / "stereo.wav").string();
    // Lengths are frames divided by rate: 11025 / 22050 is 0.5 s and 66150 / 44100 is 1.5 s.
    // Frames count both channels together, so stereo does not double the time.
    WriteWav(mono, 22050, 1, 11025);
    WriteWav(stereo, 44100, 2, 66150);
    EXPECT_NEAR(AudioClip::Load(mono)->length(), 0.5f, 1e-4f);
    EXPECT_NEAR(AudioClip::Load(stereo)->length(), 1.5f, 1e-4f);
    const std::string ogg = (dir / "line.ogg").string();
    // That is 77175 samples, and 77175 / 22050 gives 3.5 s.
    WriteOgg(ogg, 22050, 22050 * 3 + 11025);
    EXPECT_NEAR(AudioClip::Load(ogg)->length(), 3.5f, 1e-4f);
    const std::string junk = (dir / "junk.wav").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(junk) << "not a sound";
    EXPECT_FLOAT_EQ(AudioClip::Load(junk)->length(), 0.0f);
    EXPECT_TRUE(engine::Log::Contains("unknown sound format"));

    engine::AudioDevice::SetCurrent(nullptr);  // the header alone
    EXPECT_NEAR(AudioClip::Load(stereo)->length(), 1.5f, 1e-4f);
    EXPECT_NEAR(AudioClip::Load(ogg)->length(), 3.5f, 1e-4f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace present_test
