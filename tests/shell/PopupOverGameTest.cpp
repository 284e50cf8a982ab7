// What a popup opened over a game does to what the player had under way: a pull let go, a
// result never decided behind it, Back acting once, and nothing left over in the next scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "catapult/Catapult.h"
#include "catapult/GameManager.h"
#include "catchgame/ArcanoidGame.h"
#include "dialogs/HeroesDialog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "popups/UIController.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"

namespace {

// Plays real scenes with scripted taps, keys and frames, opens a popup in the middle of something,
// and compares the state noted before with the state under the popup and after it. Sounds are read
// from the log of the null audio backend. Heard empties that log each time, so a test calls it
// once just before the action to drop what was played earlier. The tests reach the popups through
// the fixture's controller, which has to be fetched again after a relaunch.
class PopupOverGameTest : public LaunchedShellTest {
  protected:
    // The camera measures y from the bottom of the screen and the pointer from the top, so y is
    // turned over: on a screen 720 high, 100 becomes 620.
    static engine::Vector2 ScreenOf(engine::Vector3 world) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, static_cast<float>(engine::Screen::height()) - s.y};
    }
    /// Clips played since the last call, music left out.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const auto& play : backend->audio.Plays()) {
            // rfind from position 0 can match only at the very start, so this asks whether the
            // name begins with the prefix.
            if (play.clip.rfind("music_", 0) != 0)
                out.push_back(play.clip);
        }
        // Without this a later call would report the same clips again, and a check that something
        // stays silent could not work.
        backend->audio.ClearPlays();
        return out;
    }
    // Looks for the clip anywhere in the list, so other sounds played in the same stretch do not
    // matter.
    static bool Has(const std::vector<std::string>& clips, const std::string& clip) {
        return std::find(clips.begin(), clips.end(), clip) != clips.end();
    }
    Popup* Settings() const { return controller->uiController->settingsPopup.Get(); }
};

TEST_F(PopupOverGameTest, APullUnderWayWhenTheSettingsOpenIsLetGoWithoutAShot) {
    Go("CatapultScene");
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
    Seconds(0.6f);
    auto* manager = engine::FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    Catapult* catapult = manager->catapult.Get();
    ASSERT_NE(catapult, nullptr);
    engine::GameObject* projectile = catapult->ProjectileToThrow.Get();
    ASSERT_NE(projectile, nullptr);
    // Position and shot count are noted before the finger goes down, as the pull itself moves the
    // ball.
    const engine::Vector3 rest = projectile->Position();
    const int shots = manager->AvailableShots();

    const engine::Vector2 at = ScreenOf(catapult->CataputlTransform->Position());
    engine::ScriptedPointer::Press(at);
    Frames(1);
    // Drags in six steps with a frame after each, 20 to the left and 8 down at a time. The last
    // step ends 120 left and 48 down, the point where the finger lifts later.
    for (int i = 1; i <= 6; ++i) {
        engine::ScriptedPointer::Move({at.x - 20.0f * static_cast<float>(i), at.y + 8.0f * i});
        Frames(1);
    }
    ASSERT_EQ(catapult->catapultState, CatapultState::UserPulling);

    // Back opens the settings with the finger still down; it lifts, the settings close.
    engine::Input::FeedKey(engine::Key::Back);
    Frames(1);
    ASSERT_TRUE(Settings()->IsShown());
    // The finger lifts while the settings are still shown, so this release must not be taken for a
    // throw, neither now nor once the popup closes.
    engine::ScriptedPointer::Release({at.x - 120.0f, at.y + 48.0f});
    Frames(1);
    Settings()->Hide();
    Frames(10);
    EXPECT_EQ(catapult->catapultState, CatapultState::Idle);
    EXPECT_EQ(manager->AvailableShots(), shots) << "no shot spent";
    EXPECT_NEAR(projectile->Position().x, rest.x, 1e-3f) << "the ball is back in its place";
    EXPECT_NEAR(projectile->Position().y, rest.y, 1e-3f);
}

TEST_F(PopupOverGameTest, AShotInFlightWaitsInTheAirUnderTheSettingsAndIsJudgedOnlyAfter) {
    Go("CatapultScene");
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
    Seconds(0.6f);
    auto* manager = engine::FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    Catapult* catapult = manager->catapult.Get();
    const engine::Vector2 at = ScreenOf(catapult->CataputlTransform->Position());
    // The same end point as the slow pull in the test before, reached here in a single move.
    const engine::Vector2 to{at.x - 120.0f, at.y + 48.0f};
    engine::ScriptedPointer::Press(at);
    Frames(1);
    engine::ScriptedPointer::Move(to);
    Frames(1);
    engine::ScriptedPointer::Release(to);
    Frames(5);
    // The test means something only if the shot is in the air and not yet judged when the settings
    // open.
    ASSERT_EQ(catapult->catapultState, CatapultState::ProjectileFly);
    const engine::GameObject* ball = catapult->ProjectileToThrow.Get();
    const engine::Vector3 inFlight = ball->Position();
    const int shots = manager->AvailableShots();
    const int hits = manager->Hits();

    controller->uiController->ShowSettingsPopup();
    // Twice the time a shot is given: if its clock ran on under the popup, the shot would be
    // judged by now and the counts would differ.
    Seconds(2.0f * GameManager::SHOT_TIMEOUT);
    EXPECT_EQ(ball->Position(), inFlight) << "it hangs in the air";
    EXPECT_EQ(manager->AvailableShots(), shots);
    EXPECT_EQ(manager->Hits(), hits);
    Settings()->Hide();
    // A clock that counted the paused time as well would run out in these first frames, so the
    // state and the shots are checked once more.
    Frames(2);
    EXPECT_EQ(catapult->catapultState, CatapultState::ProjectileFly) << "still flying";
    EXPECT_EQ(manager->AvailableShots(), shots) << "not judged the moment the game goes on";
}

TEST_F(PopupOverGameTest, BackTwiceOnAWinPopupActsOnceAndTheNextSceneStartsClear) {
    // With 0 or 5 or 30 the second key comes one, five or thirty frames after the first, as one
    // frame always passes in between. The later keys can fall while the scene is already being
    // left, when Back might open the settings over the change.
    for (const int framesApart : {0, 5, 30}) {
        SCOPED_TRACE(framesApart);
        Go("ArcanoidScene");
        controller->uiController->ShowWinPopup(100);
        engine::Input::FeedKey(engine::Key::Back);
        Frames(1);
        if (framesApart > 0)
            Frames(framesApart - 1);
        engine::Input::FeedKey(engine::Key::Back);
        Frames(1);
        Seconds(4.0f);
        EXPECT_EQ(ActiveScene(), "ArcanoidCutScene");
        // With no popup open, Back opens the settings and pauses the game, so a second key that
        // was not swallowed would show up in these three checks.
        EXPECT_FALSE(Settings()->IsShown());
        EXPECT_FALSE(controller->IsPause);
        EXPECT_FALSE(MainController::SettingsPause().Paused()) << "the next scene runs";
    }
}

TEST_F(PopupOverGameTest, LeavingThroughTheSettingsWithAWinShownLeavesNothingBehind) {
    Go("Match3Game");
    // The win is counted by this call and not by a button of the win popup. That is why leaving
    // through the settings, which passes that button by, still moves the place on to level 2.
    controller->OnMatch3GameWin(100);
    ASSERT_TRUE(controller->winPopup->IsShown());
    controller->uiController->ShowSettingsPopup();
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("SettingsExitButton"));
    Frames(2);
    ASSERT_EQ(ActiveScene(), "MapScene");
    EXPECT_FALSE(controller->winPopup->IsShown()) << "no result over the map";
    // Covers every popup the UI controller knows as shown, not just the two opened here.
    EXPECT_EQ(controller->uiController->TopShownPopup(), nullptr);
    EXPECT_FALSE(MainController::SettingsPause().Paused());
    // The win still counts: the place goes on from the next level.
    controller->StartMatch3Game(1);
    Frames(2);
    EXPECT_EQ(ActiveScene(), "Match3Game_Level_2");
}

TEST_F(PopupOverGameTest, TheMatch3PlaceGoesOnFromTheLevelReachedInAnEarlierRun) {
    struct Case {
        const char* won;  // the level scene won last, or null for none
        const char* starts;
    };
    // The fourth level is the last one, so winning it starts it again.
    const Case cases[] = {{nullptr, "Match3Game"},
                          {"Match3Game", "Match3Game_Level_2"},
                          {"Match3Game_Level_3", "Match3Game_Level_4"},
                          {"Match3Game_Level_4", "Match3Game_Level_4"}};
    // The cases share one saved record and build on each other. The one without a win has to come
    // first, while nothing has been won yet, and the levels then rise.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won ? c.won : "none");
        if (c.won != nullptr) {
            Go(c.won);
            controller->OnMatch3GameWin(10);
        }
        Relaunch();
        // The relaunch ends the run that the fixture's pointer came from, so it is fetched anew
        // before it is used.
        controller = MainController::Instance();
        controller->StartMatch3Game(1);
        Frames(2);
        EXPECT_EQ(ActiveScene(), c.starts);
    }
}

TEST_F(PopupOverGameTest, ALineSpokenWhenTheSettingsOpenHoldsMidWordAndGoesOnFromThereAfter) {
    Go("FirstCutScene");
    Seconds(2.5f);  // the first line starts two seconds in: about half a second of it is said
    auto* dialog = engine::FindObjectOfType<HeroesDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->CurrentDialogDataIndex(), 0);
    const std::string key = dialog->dialogData->CharacterDialogs()[0].AudioKey();
    const int voice = SoundManager::Instance()->_voiceSource->Channel();
    ASSERT_EQ(backend->audio.PlayingClips(voice), std::vector<std::string>{key});
    // The time of a line is its clip plus the pause after it, so taking the pause away leaves the
    // length of the whole clip.
    const float length = dialog->TimeToNextFraze() - HeroesDialog::PAUSE_AFTER_VOICE;
    // The clip has to be long enough to be still in the middle after half a second, and to keep
    // the wait of length less 0.8 seconds well above zero.
    ASSERT_GT(length, 1.5f);
    // A clip that is held and goes on adds no entry to the log, while one started again would. The
    // equal count later tells the two apart.
    const std::size_t plays = backend->audio.PlaysOn(voice).size();

    controller->uiController->ShowSettingsPopup();
    Frames(1);
    EXPECT_TRUE(backend->audio.PlayingClips(voice).empty());
    Seconds(3.0f);
    Settings()->Hide();
    Frames(1);
    EXPECT_EQ(backend->audio.PlayingClips(voice), std::vector<std::string>{key});
    EXPECT_EQ(backend->audio.PlaysOn(voice).size(), plays) << "goes on, not started again";
    // What was left of it, about the clip less the half second said: not the whole clip again.
    Seconds(length - 0.8f);
    EXPECT_EQ(backend->audio.PlayingClips(voice), std::vector<std::string>{key});
    // For a clip of 3 seconds, 0.5 are said before the popup and 2.5 are left. After 2.2 it still
    // plays, after 2.8 it is over. A clip started from the beginning would still be playing then.
    Seconds(0.6f);
    EXPECT_TRUE(backend->audio.PlayingClips(voice).empty());
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), 0) << "the pause after the voice still runs";
}

TEST_F(PopupOverGameTest, ALineIsShownAndSaidAgainInTheLanguageChosenInTheSettings) {
    Go("FirstCutScene");
    Seconds(2.5f);
    auto* dialog = engine::FindObjectOfType<HeroesDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->CurrentDialogDataIndex(), 0);
    // The line holds keys, not words. The keys stay the same when the language changes, and the
    // table in use turns them into text and a clip.
    const CharacterDialog& line = dialog->dialogData->CharacterDialogs()[0];
    const int voice = SoundManager::Instance()->_voiceSource->Channel();

    controller->uiController->ShowSettingsPopup();
    Frames(1);
    GameData::Instance()->LanguageIndex = 1;
    controller->SelectLocalization(1);
    Seconds(1.0f);
    EXPECT_NE(dialog->textMesh->text().find(
                  controller->languages.at(1)->GetLocalization(line.FrazeKey())),
              std::string::npos)
        << dialog->textMesh->text();
    EXPECT_TRUE(backend->audio.PlayingClips(voice).empty()) << "not a word under the settings";

    Settings()->Hide();
    Frames(1);
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), 0) << "the same line";
    // The backend names a playing clip by its key, which does not tell the languages apart. The
    // path of the clip does, so it is checked as well.
    const engine::AudioClip* clip = controller->languages.at(1)->GetAudioClip(line.AudioKey());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(backend->audio.PlayingClips(voice), std::vector<std::string>{line.AudioKey()});
    EXPECT_NE(clip->Path().find("tatar"), std::string::npos) << clip->Path();
    // The line's time is set anew from the clip in the new language. Keeping the old time could
    // cut the voice off or leave a gap when the two clips differ in length.
    EXPECT_NEAR(dialog->TimeToNextFraze(), clip->length() + HeroesDialog::PAUSE_AFTER_VOICE, 1e-4);
}

TEST_F(PopupOverGameTest, EveryLossOfAGameAndEveryPaymentIsHeard) {
    // A lost heart in the catch game: a bad item caught.
    Go("ArcanoidScene");
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
    auto* catchGame = engine::FindObjectOfType<ArcanoidGame>();
    ASSERT_NE(catchGame, nullptr);
    // Drops the sounds of the scene and the start button, so that only what the next call plays is
    // judged.
    Heard();
    catchGame->SpendLive();
    EXPECT_TRUE(Has(Heard(), "miss"));

    // A shot judged a miss.
    Go("CatapultScene");
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
    Seconds(0.6f);
    auto* manager = engine::FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    Heard();
    // Called directly with no shot thrown, so there is no hit to count and the sound of a miss is
    // due.
    manager->CheckCountShots();
    EXPECT_TRUE(Has(Heard(), "miss"));

    // Praise on the win popup, encouragement on the loss popup, in the player's language.
    controller->uiController->ShowWinPopup(10);
    EXPECT_TRUE(Has(Heard(), "well_done"));
    controller->winPopup->Hide();
    controller->uiController->ShowLossPopup(0);
    EXPECT_TRUE(Has(Heard(), "try_again"));
    controller->lossPopup->Hide();

    // Coins paid.
    GameData::Instance()->AddMoney(100);
    EXPECT_TRUE(Has(Heard(), "coin"));
    // The call to Heard above has already emptied the log, so the coin of the first payment cannot
    // be found again here.
    GameData::Instance()->AddMoney(0);
    EXPECT_FALSE(Has(Heard(), "coin")) << "nothing paid, nothing heard";
}

TEST_F(PopupOverGameTest, ATapOnALockedPlaceAnswersWithASoundAndAShakeOfItsCloud) {
    Go("MapScene");
    engine::GameObject* cloud = engine::FindGameObject("CastleCloud2");
    ASSERT_NE(cloud, nullptr);
    ASSERT_TRUE(cloud->ActiveInHierarchy()) << "a new player: the castle is locked";
    auto* rect = cloud->GetComponent<engine::RectTransform>();
    // The place is copied before the tap, since the shake changes it on the rect itself.
    const engine::Vector2 rest = rect->AnchoredPosition();
    Heard();
    ASSERT_TRUE(engine::ScriptedPointer::TapOn(cloud));
    EXPECT_TRUE(Has(Heard(), "miss"));
    // Three frames are enough to catch the cloud off its place, and the half second after them has
    // to outlast the shake. Only x is compared, in both checks.
    Frames(3);
    EXPECT_NE(rect->AnchoredPosition().x, rest.x) << "it shakes";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, rest.x) << "and settles where it was";
    EXPECT_EQ(ActiveScene(), "MapScene");
}

}  // namespace
