// The start sequence: language choice, the spoken greeting, the preloader's wait and route.

#include <gmock/gmock.h>

#include "ShellFixture.h"
#include "audio/GameSounds.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameData.h"
#include "shell/PreloaderProgress.h"
#include "shell/StartScreen.h"

class StartSequenceTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Adds the two scenes the preloader can lead to, where missing. The names are also kept
        // for Relaunch, which registers them again.
        UseBuildList({"FirstCutScene", "MapScene"});
    }
};

TEST_F(StartSequenceTest,
       ThePlayButtonOpensTheTitleScreenWhichSpeaksTheGreetingInTheChosenLanguage) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "russian" : "tatar");
        WriteRecord(0, language, {});
        // The record has to be written first, since the launch reads it. The new backend starts
        // with no plays, so a count of one below means one greeting in this language.
        Relaunch();
        // Asked for in each pass, because Relaunch has destroyed the manager of the pass before.
        const int voice = SoundManager::Instance()->_voiceSource->Channel();
        ASSERT_TRUE(engine::ScriptedPointer::TapOn("PlayButton"));
        Frames(1);
        ASSERT_EQ(ActiveScene(), "StartScreen");
        const auto plays = backend->audio.PlaysOn(voice);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].clip, "greeting");
        EXPECT_EQ(plays[0].path,
                  GameSounds::VoicePath(language == 0 ? "russian" : "tatar", "greeting"));
    }
}

TEST_F(StartSequenceTest, TheTitleScreenOpensThePreloaderOnceTheGreetingIsSpokenOrOnATap) {
    const std::string greeting = GameSounds::VoicePath("russian", "greeting");
    backend->audio.SetClipLength(greeting, 2.0f);
    Launch();
    engine::SceneManager::LoadScene("StartScreen");
    Frames(2);
    ASSERT_EQ(ActiveScene(), "StartScreen");
    // With a greeting of 2 seconds, 2.3 is still inside the pause after it and 2.8 is beyond it,
    // so the pause may be roughly 0.3 to 0.8 seconds long.
    Seconds(2.3f);
    EXPECT_EQ(ActiveScene(), "StartScreen") << "the greeting and a short pause first";
    Seconds(0.5f);
    EXPECT_EQ(ActiveScene(), "PreloaderScene");

    engine::SceneManager::LoadScene("StartScreen");
    Frames(2);
    // Only two frames have passed, far less than the greeting takes, so nothing but the tap can
    // open the preloader here.
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("TapToContinue"));
    Frames(1);
    EXPECT_EQ(ActiveScene(), "PreloaderScene") << "a tap skips the greeting";
}

TEST_F(StartSequenceTest, ThePreloaderOpensTheMapOrTheOpeningSceneAfterFourSecondsOfGameTime) {
    struct Case {
        std::vector<std::string> completed;
        const char* next;
    };
    // Money and language are the same in both cases; only the completed scenes decide the route.
    // An empty list leads to the opening scene, one completed scene to the map.
    const Case cases[] = {{{}, "FirstCutScene"}, {{"CatapultScene"}, "MapScene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        WriteRecord(10, 0, c.completed);
        Relaunch();
        engine::SceneManager::LoadScene("PreloaderScene");
        Frames(1);
        ASSERT_EQ(ActiveScene(), "PreloaderScene");
        // 3.9 seconds stay just short of the wait of four and 4.1 pass it, which pins the length
        // down to about a tenth of a second.
        Seconds(3.9f);
        EXPECT_EQ(ActiveScene(), "PreloaderScene");
        Seconds(0.2f);
        EXPECT_EQ(ActiveScene(), c.next);
    }
}

TEST_F(StartSequenceTest, ThePreloaderWaitsWhileTimeIsStopped) {
    Launch();
    engine::SceneManager::LoadScene("PreloaderScene");
    Frames(1);
    // Time stops once the preloader is active. The 10 seconds that follow are more than twice its
    // wait, so a wait on real time would end and show up here.
    engine::Time::SetTimeScale(0.0f);
    Seconds(10.0f);
    EXPECT_EQ(ActiveScene(), "PreloaderScene");
    auto* bar = engine::FindObjectOfType<PreloaderProgress>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Progress(), 0.0f) << "the bar stands still with the wait";
    engine::Time::SetTimeScale(1.0f);
    Seconds(2.0f);
    // 2 of 4 seconds make 0.5. The tolerance of 0.02 equals 0.08 seconds and covers the frame run
    // before time was stopped.
    EXPECT_NEAR(bar->Progress(), 0.5f, 0.02f);
    EXPECT_NEAR(bar->fill->sizeDelta().x, 0.5f * bar->fullWidth, 0.02f * bar->fullWidth);
    // 2.0 + 2.1 = 4.1 seconds of running time. The bar belongs to the preloader's scene, so its
    // pointer is not used after this.
    Seconds(2.1f);
    EXPECT_EQ(ActiveScene(), "FirstCutScene");
}

TEST_F(StartSequenceTest, ThePreloaderSetsSixtyFramesOnlyOnAPhone) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        Relaunch();
        engine::Application::SetMobilePlatform(phone);
        // Set back in each pass, so that a 60 can only come from the preloader and the desktop
        // pass shows that none was set.
        engine::Application::SetTargetFrameRate(-1);
        engine::SceneManager::LoadScene("PreloaderScene");
        Frames(1);
        EXPECT_EQ(engine::Application::TargetFrameRate(), phone ? 60 : -1);
    }
}

TEST_F(StartSequenceTest, AMissingGreetingIsSilenceAndTheTitleScreenStillMovesOn) {
    engine::SceneManager::AddToBuild("TitleWithoutGreeting", [](engine::Scene&) {
        engine::GameObject::Create("StartScreen")->AddComponent<StartScreen>()->startVoiceKey =
            "no_such_greeting";
    });
    Launch();
    const int voice = SoundManager::Instance()->_voiceSource->Channel();
    engine::SceneManager::LoadScene("TitleWithoutGreeting");
    Frames(2);
    EXPECT_TRUE(backend->audio.PlaysOn(voice).empty());
    // Exactly one line: the missing clip is reported once, not on every frame of the wait.
    EXPECT_EQ(ErrorsContaining("'no_such_greeting'"), 1);
    // Without a clip this constant takes the place of the greeting's length. The short pause still
    // follows it, so the title is up now and gone a second later.
    Seconds(StartScreen::MISSING_CLIP_LENGTH);
    EXPECT_EQ(ActiveScene(), "TitleWithoutGreeting");
    Seconds(1.0f);
    EXPECT_EQ(ActiveScene(), "PreloaderScene");
}
