/*
 * Plays scripted conversations through a HeroesDialog in simulated time and checks the text,
 * voice, figure animation and scene change that follow. A test registers its figures with Figure,
 * calls Play to build the script and the dialog object, then moves time on with RunUntilLine or
 * Seconds, or clicks Next. Figures come before Play, because Play assigns the collected list to
 * the dialog. The fixture also owns a scene transition, so the tests can watch what happens once
 * the lines run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapFixture.h"
#include "dialogs/HeroNames.h"
#include "dialogs/HeroesDialog.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "shell/SceneTransition.h"

namespace map_test {
namespace {

using engine::GameObject;

class DialogTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The builder only counts its calls, which lets a test tell a scene change that has merely
        // started from one that has really built the next scene.
        engine::SceneManager::SetBuildList(
            {{"AfterDialog", [this](engine::Scene&) { ++nextBuilt; }}});
        // A curtain that holds the next scene back: the dialog stays to be watched.
        GameObject* curtain = GameObject::Create("Transition");
        curtain->AddComponent<engine::Animator>();
        transition = curtain->AddComponent<SceneTransition>();
    }

    // Records an object with an Animator as the figure that speaks for `who`. The returned
    // animator is how a test reads the triggers set by the dialog.
    engine::Animator* Figure(Characters who, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* animator = go->AddComponent<engine::Animator>();
        heroes.push_back({who, animator, name});
        return animator;
    }

    // One scripted line. The key serves for both text and voice, so "l0" gives the text "phrase
    // l0" and the clip "l0".
    struct Line {
        Characters who;
        const char* animation;
        const char* key;
        float clip;  // seconds; < 0: no clip in the tables
    };
    // Fills the text and voice tables and wires up the dialog without running a frame, so its
    // first update already finds the list, script and label in place. The dialog is given a
    // pointer to script_, which is why that is a member and not a local. A second Play in the same
    // test would replace the script beneath the first dialog.
    HeroesDialog* Play(const std::vector<Line>& lines) {
        std::vector<CharacterDialog> script;
        for (const Line& l : lines) {
            AddText(l.key, std::string("phrase ") + l.key);
            // A negative length leaves out the voice entry only; the text was already added, so
            // the line can still be shown.
            if (l.clip >= 0)
                AddVoice(l.key, l.clip);
            script.emplace_back(l.who, l.animation, l.key, l.key);
        }
        script_ = DialogData(script);
        GameObject* go = GameObject::Create("Dialog");
        label = GameObject::Create("Text", go)->AddComponent<engine::Label>();
        label->SetText("scene text");
        auto* dialog = go->AddComponent<HeroesDialog>();
        dialog->heroList = heroes;
        dialog->nextSceneName = "AfterDialog";
        dialog->dialogData = &script_;
        dialog->textMesh = label;
        return dialog;
    }

    /// Runs frames until the dialog reaches `index`; returns the game time it took.
    static double RunUntilLine(HeroesDialog* dialog, int index, double limit = 20.0) {
        // The limit counts game time, so a dialog that gets stuck ends the loop after 20 s and
        // fails the caller's check instead of hanging. If the line is already reached, no frame
        // runs and the result is 0.
        const double start = engine::Time::GameTime();
        while (dialog->CurrentDialogDataIndex() < index && engine::Time::GameTime() - start < limit)
            Frames(1);
        return engine::Time::GameTime() - start;
    }

    // Lists what sounds on the voice channel at this moment, so a voice that was cut off drops out
    // of the result.
    std::vector<std::string> VoiceClipsNow() const {
        return backend->audio.PlayingClips(sound->_voiceSource->Channel());
    }

    std::vector<Hero> heroes;
    DialogData script_;
    engine::Label* label = nullptr;
    SceneTransition* transition = nullptr;
    int nextBuilt = 0;
};

// The dialog is only observed between frames, so measured times are compared with a tolerance of
// two frames.
constexpr float kFrame = engine::NullBackend::kFrameTime;

TEST_F(DialogTest, FirstLineAfterTwoSecondsAndAThreePointTwoSecondClipAdvancesAfterFourPointTwo) {
    Figure(Characters::BARSIK, "Barsik");
    Figure(Characters::MOM, "Mom");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Wave", "l0", 3.2f}, {Characters::MOM, "Talk", "l1", 2.0f}});

    EXPECT_NEAR(RunUntilLine(dialog, 0), 2.0, 2 * kFrame);
    EXPECT_EQ(label->text(), "<u><b>Barsik: </u></b>phrase l0");
    // The wait is the clip's length plus one second: 3.2 + 1.0 = 4.2. RunUntilLine stops right
    // after the frame that began the line, so the exact value can still be read here.
    EXPECT_FLOAT_EQ(dialog->TimeToNextFraze(), 4.2f);
    const auto plays = VoicePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "l0");
    EXPECT_TRUE(plays[0].oneShot);

    EXPECT_NEAR(RunUntilLine(dialog, 1), 4.2, 2 * kFrame);
    EXPECT_EQ(label->text(), "<u><b>Mom: </u></b>phrase l1");
    EXPECT_EQ(VoiceClipsNow(), std::vector<std::string>{"l1"});
}

TEST_F(DialogTest, TheSpeakersAnimationStartsFourTenthsIntoTheLine) {
    engine::Animator* barsik = Figure(Characters::BARSIK, "Barsik");
    HeroesDialog* dialog = Play({{Characters::BARSIK, "Wave", "l0", 3.0f}});
    RunUntilLine(dialog, 0);
    // The two waits bracket the 0.4 s delay: 0.35 s is too early, and 0.35 + 0.1 = 0.45 s is just
    // past it.
    Seconds(0.35f);
    EXPECT_FALSE(barsik->IsTriggerSet("Wave"));
    Seconds(0.1f);
    EXPECT_TRUE(barsik->IsTriggerSet("Wave"));
}

TEST_F(DialogTest, NextAfterATwoTenthsCutsTheLineAndItsAnimationNeverStarts) {
    engine::Animator* barsik = Figure(Characters::BARSIK, "Barsik");
    engine::Animator* mom = Figure(Characters::MOM, "Mom");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Wave", "l0", 3.2f}, {Characters::MOM, "Talk", "l1", 2.0f}});
    RunUntilLine(dialog, 0);
    Seconds(0.2f);
    EXPECT_EQ(VoiceClipsNow(), std::vector<std::string>{"l0"});

    dialog->OnNextClick();
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), 1);
    EXPECT_TRUE(barsik->IsTriggerSet("Idle"));
    EXPECT_EQ(VoiceClipsNow(), std::vector<std::string>{"l1"}) << "the cut line's voice stops";
    // By now 0.2 + 1.0 = 1.2 s have passed since Barsik's line began, well beyond the 0.4 s delay.
    // A "Wave" still pending after the click would show up here, while Mom's "Talk" has had time
    // to start.
    Seconds(1.0f);
    EXPECT_FALSE(barsik->IsTriggerSet("Wave"));
    EXPECT_TRUE(mom->IsTriggerSet("Talk"));
}

TEST_F(DialogTest, AClickBeforeTwoSecondsStartsAtOnceAndTheScheduledCallStillAdvances) {
    Figure(Characters::BARSIK, "Barsik");
    HeroesDialog* dialog = Play({{Characters::BARSIK, "Talk", "l0", 3.0f},
                                 {Characters::BARSIK, "Talk", "l1", 3.0f},
                                 {Characters::BARSIK, "Talk", "l2", 3.0f}});
    Seconds(0.5f);
    // The index is -1 until the first line is said, and the label keeps the text it had in the
    // scene.
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), -1);
    EXPECT_EQ(label->text(), "scene text");
    dialog->OnNextClick();
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), 0);
    EXPECT_NEAR(RunUntilLine(dialog, 1), 1.5, 2 * kFrame);
}

TEST_F(DialogTest, AfterTheLastLineTheTransitionStartsOnceAndNothingAdvancesAnyMore) {
    Figure(Characters::BARSIK, "Barsik");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Talk", "l0", 0.5f}, {Characters::BARSIK, "Talk", "l1", 0.5f}});
    RunUntilLine(dialog, 1);
    EXPECT_FALSE(transition->loadingSceneOperation);
    // Clicking on the last line, index 1, moves the index to 2, one past the end, and that starts
    // the transition.
    dialog->OnNextClick();
    ASSERT_TRUE(transition->loadingSceneOperation);
    // Keeping the pointer lets the later check prove that further clicks and timer runs did not
    // replace the operation with a second one.
    const auto* started = transition->loadingSceneOperation.get();
    EXPECT_EQ(started->SceneName(), "AfterDialog");
    EXPECT_TRUE(dialog->IsBlockButton());
    EXPECT_TRUE(VoiceClipsNow().empty());

    dialog->OnNextClick();
    dialog->OnNextClick();
    Seconds(5.0f);  // the timer keeps expiring
    EXPECT_EQ(transition->loadingSceneOperation.get(), started);
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), 2);
    EXPECT_EQ(nextBuilt, 0) << "held until the closing animation ends";

    // Ending the closing animation by hand releases the held scene, which is then built exactly
    // once.
    transition->OnAnimationOver();
    Frames(2);
    EXPECT_EQ(nextBuilt, 1);
}

TEST_F(DialogTest, AnAuthorsLineShowsAndAnimatesButTheNextLineLeavesTheFigureAlone) {
    engine::Animator* author = Figure(Characters::AUTHOR, "Author");
    Figure(Characters::MOM, "Mom");
    HeroesDialog* dialog = Play({{Characters::AUTHOR, "Bow", "l0", 2.0f},
                                 {Characters::MOM, "Talk", "l1", 2.0f},
                                 {Characters::MOM, "Talk", "l2", 2.0f}});
    RunUntilLine(dialog, 0);
    EXPECT_EQ(label->text(), "<u><b>Author: </u></b>phrase l0");
    Seconds(0.5f);
    EXPECT_TRUE(author->IsTriggerSet("Bow"));
    // Unlike Barsik in the tests above, the author gets no "Idle" when the dialog leaves his line.
    dialog->OnNextClick();
    EXPECT_FALSE(author->IsTriggerSet("Idle"));
}

TEST_F(DialogTest, ALineWithoutAFigureOnlySpeaks) {
    engine::Animator* barsik = Figure(Characters::BARSIK, "Barsik");
    // DAD has no registered figure. His line clears the label and still plays its voice, and the
    // previous speaker still goes idle.
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Talk", "l0", 2.0f}, {Characters::DAD, "Talk", "l1", 2.0f}});
    RunUntilLine(dialog, 0);
    dialog->OnNextClick();
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(VoiceClipsNow(), std::vector<std::string>{"l1"});
    EXPECT_TRUE(barsik->IsTriggerSet("Idle"));
    // The figure that spoke before is not asked to go idle again by the next line.
    barsik->ResetTrigger("Idle");
    dialog->OnNextClick();
    EXPECT_FALSE(barsik->IsTriggerSet("Idle"));
}

TEST_F(DialogTest, AnEmptyDialogOpensTheNextSceneWithTheFirstCall) {
    HeroesDialog* dialog = Play({});
    // The waits of 1.9 s and 1.9 + 0.2 = 2.1 s bracket the first call at 2.0 s. With no lines to
    // say, that call goes straight to the scene change and the label is never touched.
    Seconds(1.9f);
    EXPECT_FALSE(transition->loadingSceneOperation);
    Seconds(0.2f);
    ASSERT_TRUE(transition->loadingSceneOperation);
    EXPECT_EQ(transition->loadingSceneOperation->SceneName(), "AfterDialog");
    EXPECT_TRUE(dialog->IsBlockButton());
    EXPECT_EQ(label->text(), "scene text");
}

TEST_F(DialogTest, AMissingClipGivesASilentLineOfOneSecond) {
    Figure(Characters::BARSIK, "Barsik");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Talk", "l0", -1.0f}, {Characters::BARSIK, "Talk", "l1", 1.0f}});
    RunUntilLine(dialog, 0);
    // Without a clip only the added second remains: 0 + 1.0 = 1.0.
    EXPECT_FLOAT_EQ(dialog->TimeToNextFraze(), 1.0f);
    EXPECT_NEAR(RunUntilLine(dialog, 1), 1.0, 2 * kFrame);
}

TEST_F(DialogTest, WhileTheSettingsAreOpenTheDialogWaits) {
    Figure(Characters::BARSIK, "Barsik");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Talk", "l0", 1.0f}, {Characters::BARSIK, "Talk", "l1", 1.0f}});
    RunUntilLine(dialog, 0);
    controller->IsPause = true;
    dialog->OnNextClick();
    // Three seconds would be more than enough to finish this line of 1.0 + 1.0 = 2.0 s, so an
    // unchanged index shows that both the click and the timer were held.
    Seconds(3.0f);
    EXPECT_EQ(dialog->CurrentDialogDataIndex(), 0);
    controller->IsPause = false;
    // The whole 2.0 s are still to run, so time spent in the pause is not charged to the line.
    EXPECT_NEAR(RunUntilLine(dialog, 1), 2.0, 2 * kFrame);
}

TEST_F(DialogTest, TheLinesFollowTheCurrentLanguage) {
    Figure(Characters::BARSIK, "Barsik");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Talk", "l0", 1.0f}, {Characters::BARSIK, "Talk", "l1", 1.0f}});
    RunUntilLine(dialog, 0);
    // The table is swapped directly, without SelectLocalization, so the next line must look up its
    // text when it is said and not when the dialog was built.
    controller->localization = &second;
    dialog->OnNextClick();
    EXPECT_EQ(label->text(), "<u><b>Barsik: </u></b>[2] phrase l1");
}

TEST_F(DialogTest, FigureNamesFollowALanguageChange) {
    Figure(Characters::BARSIK, "barsik");
    Figure(Characters::MOM, "mom");
    AddText("barsik", "Barsik");
    AddText("mom", "Mom");
    HeroesDialog* dialog =
        Play({{Characters::BARSIK, "Talk", "l0", 1.0f}, {Characters::MOM, "Talk", "l1", 1.0f}});
    auto* names = dialog->gameObject()->AddComponent<HeroNames>();
    names->dialog = dialog;
    // The keys stand in the same order as the figures registered above.
    names->nameKeys = {"barsik", "mom"};
    RunUntilLine(dialog, 0);
    EXPECT_EQ(label->text(), "<u><b>Barsik: </u></b>phrase l0");
    // Changing the language this way also refreshes the line on show, speaker's name included,
    // without advancing the dialog.
    controller->SelectLocalization(1);
    EXPECT_EQ(label->text(), "<u><b>[2] Barsik: </u></b>[2] phrase l0") << "the line said again";
    dialog->OnNextClick();
    EXPECT_EQ(label->text(), "<u><b>[2] Mom: </u></b>[2] phrase l1");
    // Comparing with the count taken before makes the check independent of other listeners:
    // destroying the component must remove exactly one.
    const std::size_t listeners = controller->OnChangeLanguage.Count();
    engine::DestroyImmediate(names);
    EXPECT_EQ(controller->OnChangeLanguage.Count(), listeners - 1);
}

}  // namespace
}  // namespace map_test
