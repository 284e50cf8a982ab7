// The sound manager's three channels on the null audio device: what a player would hear.

#include <gmock/gmock.h>

#include <set>
#include <string>
#include "ShellFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipFile.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "scenes/PersistentObjects.h"
#include "shell/SceneNames.h"
#include "sound/GameSounds.h"
#include "sound/MusicBackground.h"
#include "sound/SoundManager.h"

namespace {

// Device channel numbers of the three sources. The null audio device is asked by channel, so the
// tests need these to tell music, effects and voice apart.
struct Channels {
    int music;
    int effects;
    int voice;
};

// The values fill Channels by position, so their order here must stay music, effects, voice.
Channels ChannelsOf(const SoundManager& sound) {
    return {sound._musicSource->Channel(), sound._effectsSource->Channel(),
            sound._voiceSource->Channel()};
}

}  // namespace

class SoundTest : public ShellTest {
  protected:
    // "Quiet" has to join the build list after the base SetUp has made that list. The lengths are
    // set on the null device by path; the 3 seconds of the greeting are what the unmuting test
    // counts on.
    void SetUp() override {
        ShellTest::SetUp();
        engine::SceneManager::AddToBuild("Quiet", [](engine::Scene&) {});
        Launch();
        sound = SoundManager::Instance();
        // Stops before ChannelsOf dereferences the manager.
        ASSERT_NE(sound, nullptr);
        ch = ChannelsOf(*sound);
        backend->audio.SetClipLength(GameSounds::ClipPath("tap"), 0.2f);
        backend->audio.SetClipLength(GameSounds::VoicePath("russian", "greeting"), 3.0f);
    }
    engine::NullAudioDevice& Audio() { return backend->audio; }

    SoundManager* sound = nullptr;
    Channels ch{};
};

TEST_F(SoundTest, EachKindOfSoundGoesToItsOwnChannel) {
    // The launch has already started the first scene's music; clearing the record leaves just the
    // plays made below.
    Audio().ClearPlays();
    sound->PlaySound(GameSounds::Clip("tap"));
    sound->PlayWinSound();
    sound->PlayVoice(engine::AudioClip::Load(GameSounds::VoicePath("russian", "greeting")));
    sound->PlayMusic(GameSounds::Clip("music_catch"));
    EXPECT_THAT(Audio().PlayingClips(ch.effects), ::testing::UnorderedElementsAre("tap", "win"))
        << "one-shots overlap";
    EXPECT_THAT(Audio().PlayingClips(ch.voice), ::testing::ElementsAre("greeting"));
    EXPECT_THAT(Audio().PlayingClips(ch.music), ::testing::ElementsAre("music_catch"));
    // Compares with a second lookup of the same name, so GameSounds::Clip has to give equal
    // results for equal names.
    EXPECT_EQ(sound->CurrentClip(), GameSounds::Clip("music_catch"));

    sound->StopPlayingVoice();
    EXPECT_TRUE(Audio().PlayingClips(ch.voice).empty());
    EXPECT_FALSE(Audio().PlayingClips(ch.effects).empty()) << "stopping the voice leaves effects";
    // No clip is silence, not a failure.
    sound->PlayVoice(nullptr);
    sound->PlaySound(nullptr);
    EXPECT_TRUE(Audio().PlayingClips(ch.voice).empty());
}

// Plays all three kinds under each of the four settings. Both toggles are set anew in every pass,
// so no case depends on the one before it. The voice has no toggle of its own and follows the
// effects.
TEST_F(SoundTest, TheTwoTogglesMuteMusicAndEffectsWithVoiceSeparately) {
    struct Case {
        bool music;
        bool effects;
    };
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);
        sound->ToggleMusic(c.music);
        sound->ToggleEffects(c.effects);
        sound->PlayMusic(GameSounds::Clip("music_map"));
        sound->PlaySound(GameSounds::Clip("tap"));
        sound->PlayVoice(engine::AudioClip::Load(GameSounds::VoicePath("russian", "greeting")));
        EXPECT_EQ(Audio().Audible(ch.music), c.music);
        EXPECT_EQ(Audio().Audible(ch.effects), c.effects);
        EXPECT_EQ(Audio().Audible(ch.voice), c.effects);
        // Playing and audible are separate questions: with music off the channel is silent, yet
        // its source still reports that it plays.
        EXPECT_TRUE(sound->_musicSource->isPlaying()) << "muted music keeps running";
    }
}

// The greeting lasts 3 seconds. One second passes muted, so 2 seconds are left when the effects
// come back on; the next 2.5 seconds bring the total to 3.5, past the end. Had muting paused the
// line, it would still have half a second to go.
TEST_F(SoundTest, UnmutingDuringAVoiceLineMakesItsRestAudible) {
    sound->ToggleEffects(false);
    sound->PlayVoice(engine::AudioClip::Load(GameSounds::VoicePath("russian", "greeting")));
    Seconds(1.0f);
    EXPECT_FALSE(Audio().Audible(ch.voice));
    sound->ToggleEffects(true);
    EXPECT_TRUE(Audio().Audible(ch.voice));
    Seconds(2.5f);
    EXPECT_FALSE(Audio().Audible(ch.voice)) << "the line ended on time, muted or not";
}

TEST_F(SoundTest, SceneMusicRestartsOnlyWhenTheClipChanges) {
    // Makes a scene builder whose one object asks for the given clip. The builder runs later, when
    // its scene loads, so it keeps the pointer by value; the string literals passed in live long
    // enough for that.
    auto withMusic = [](const char* clip) {
        return [clip](engine::Scene&) {
            engine::GameObject::Create("MusicBackground")
                ->AddComponent<MusicBackground>()
                ->musicClip = GameSounds::Clip(clip);
        };
    };
    engine::SceneManager::AddToBuild("MapLike", withMusic("music_map"));
    engine::SceneManager::AddToBuild("MapLikeToo", withMusic("music_map"));
    engine::SceneManager::AddToBuild("GameLike", withMusic("music_catch"));
    // Counts the plays recorded on the music channel. An unchanged count means the piece ran on,
    // which the name of the current clip alone could not show.
    auto musicStarts = [&] { return Audio().PlaysOn(ch.music).size(); };

    engine::SceneManager::LoadScene("MapLike");
    Frames(2);
    // The launch may have added plays of its own, so the later checks compare with this count
    // instead of a fixed number.
    const std::size_t atStart = musicStarts();
    ASSERT_GE(atStart, 1u);
    engine::SceneManager::LoadScene("MapLikeToo");
    Frames(2);
    EXPECT_EQ(musicStarts(), atStart) << "the same clip continues";
    engine::SceneManager::LoadScene("GameLike");
    Frames(2);
    ASSERT_EQ(musicStarts(), atStart + 1);
    EXPECT_EQ(Audio().PlaysOn(ch.music).back().clip, "music_catch");
    EXPECT_TRUE(Audio().PlaysOn(ch.music).back().streamed) << "a piece is read as it plays";
    engine::SceneManager::LoadScene("Quiet");
    Frames(2);
    EXPECT_EQ(musicStarts(), atStart + 1) << "a scene without music leaves it playing";
}

// Loads a scene that builds a whole second set of persistent objects while the first is alive. The
// first manager must stay the instance, and the removal of the second must not silence its music.
TEST_F(SoundTest, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsPlaying) {
    sound->PlayMusic(GameSounds::Clip("music_map"));
    engine::SceneManager::AddToBuild("WithItsOwnManager", [](engine::Scene&) {
        engine::GameObject* root = BuildPersistentObjects();
        // A name of its own makes the lookup below mean this root and not the one that was there
        // before.
        root->SetName("SecondController");
    });
    engine::SceneManager::LoadScene("WithItsOwnManager");
    Frames(2);
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_EQ(engine::FindGameObject("SecondController"), nullptr);
    EXPECT_TRUE(Audio().Audible(ch.music));
}

TEST_F(SoundTest, AGameSceneTakesThePieceOfItsRowInTheFlowTable) {
    // Calling back() on an empty list is undefined, so the test stops here if the launch played
    // nothing.
    ASSERT_FALSE(Audio().PlaysOn(ch.music).empty());
    EXPECT_EQ(Audio().PlaysOn(ch.music).back().clip, "music_start");
    engine::SceneManager::LoadScene(SceneNames::MAP);
    Frames(2);
    EXPECT_EQ(Audio().PlaysOn(ch.music).back().clip, SceneNames::Find(SceneNames::MAP)->music);
    // Shows that the map's piece differs from the start screen's. Without this, the check above
    // could pass with the first piece simply running on.
    EXPECT_STRNE(SceneNames::Find(SceneNames::MAP)->music, "music_start");
}

// Every scene of the game has music, each place its own piece, built and a minute long at
// least before it repeats.
TEST(SceneMusicTable, EachPlaceHasItsOwnBuiltPieceOfAMinuteOrMore) {
    // One scene stands for each place. The set drops equal names, so if two of these seven shared
    // a piece it would hold six and the comparison would fail. A new place has to be added here by
    // hand.
    const char* places[] = {SceneNames::START_SCREEN,
                            SceneNames::MAP,
                            SceneNames::FIRST_CUT_SCENE,
                            SceneNames::MATCH3_GAME_LEVEL_1,
                            SceneNames::WATER_COLOR_SORT_PUZZLE,
                            SceneNames::CATAPULT,
                            SceneNames::ARCANOID};
    std::set<std::string> distinct;
    for (const char* place : places)
        distinct.insert(SceneNames::Find(place)->music);
    EXPECT_EQ(distinct.size(), std::size(places)) << "two places share a piece";

    // Collects the pieces of all rows of the table, not just the seven above; the set makes a
    // piece used by several rows be read once.
    std::set<std::string> pieces;
    for (const SceneNames::Flow& row : SceneNames::FLOW)
        pieces.insert(row.music);
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece);
        // Reads the length from the clip file itself, without a null device or a launched game, so
        // the music has to be built before this test runs.
        const engine::ClipFileInfo info = engine::ReadClipFile(GameSounds::ClipPath(piece));
        EXPECT_GE(info.length, 60.0f);
    }
}
