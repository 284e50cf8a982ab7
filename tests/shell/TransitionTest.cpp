// The animated scene switch: the closing animation holds the new scene back, its end lets it
// in, and the opening animation plays only after a closing one.

#include <gmock/gmock.h>

#include "ShellFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "scenes/SceneKit.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"

class TransitionTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto curtained = [](engine::Scene&) { scenekit::MakeTransition(); };
        engine::SceneManager::AddToBuild("CurtainA", curtained);
        engine::SceneManager::AddToBuild("CurtainB", curtained);
        // LoadMap switches to this name; giving the scene a curtain lets its test see the opening
        // as well.
        engine::SceneManager::AddToBuild("MapScene", curtained);
        engine::SceneManager::AddToBuild("Bare", [](engine::Scene&) {});
        Launch();
    }

    /// The state of the active scene's curtain ("" when the scene has none).
    static std::string CurtainState() {
        SceneTransition* t = SceneTransition::instance.Get();
        // A curtain that belongs to another scene counts as none, so a left-over instance cannot
        // pass for the active scene's.
        if (t == nullptr || t->gameObject()->GetScene() != engine::SceneManager::GetActiveScene())
            return "";
        return t->componentAnimator->CurrentStateName();
    }
    static float CurtainAlpha() {
        SceneTransition* t = SceneTransition::instance.Get();
        // No colour has an alpha of -1, so a missing curtain fails both the checks for 0 and those
        // for a lower bound.
        return t ? t->gameObject()->GetComponent<engine::Image>()->color().a : -1.0f;
    }
    // Loads a scene directly, with no closing animation. The ASSERT ends only this helper; the
    // calling test goes on to its own checks.
    void Enter(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        Frames(2);
        ASSERT_EQ(ActiveScene(), scene);
    }
};

TEST_F(TransitionTest, TheNewSceneWaitsForTheEndOfTheClosingAnimationAndThenOpens) {
    Enter("CurtainA");
    EXPECT_EQ(CurtainState(), "Idle") << "a directly loaded scene plays no opening";
    EXPECT_EQ(CurtainAlpha(), 0.0f);

    SceneTransition::SwitchToScene("CurtainB");
    Frames(1);
    EXPECT_EQ(CurtainState(), "Closing");
    // Together with the frame above this stops a little under 0.1 seconds before the closing ends.
    // The next 0.15 seconds cross that end but leave most of the opening still to run, so both
    // states can be seen.
    Seconds(scenekit::kTransitionSeconds - 0.1f);
    EXPECT_EQ(ActiveScene(), "CurtainA") << "the old scene runs on behind the closing curtain";
    EXPECT_GT(CurtainAlpha(), 0.5f);
    // The flag is raised only when the closing ends. Set any earlier, it could be taken by a scene
    // loaded directly in the meantime.
    EXPECT_FALSE(SceneTransition::shouldPlayOpeningAnimation);

    Seconds(0.15f);
    ASSERT_EQ(ActiveScene(), "CurtainB");
    EXPECT_EQ(CurtainState(), "Opening");
    EXPECT_FALSE(SceneTransition::shouldPlayOpeningAnimation) << "the opening takes the flag";
    Seconds(scenekit::kTransitionSeconds + 0.1f);
    EXPECT_EQ(CurtainState(), "Idle");
    EXPECT_EQ(CurtainAlpha(), 0.0f);
}

TEST_F(TransitionTest, ADirectLoadAfterAnAnimatedSwitchPlaysNoOpening) {
    Enter("CurtainA");
    SceneTransition::SwitchToScene("CurtainB");
    Seconds(scenekit::kTransitionSeconds + 0.1f);
    ASSERT_EQ(ActiveScene(), "CurtainB");
    // The opening of CurtainB has used up the flag. Were it still set, this direct load would
    // start in Opening.
    Enter("CurtainA");
    EXPECT_EQ(CurtainState(), "Idle");
}

TEST_F(TransitionTest, ASceneWithoutTransitionLeavesTheFlagForTheNextTransitionThatStarts) {
    Enter("CurtainA");
    SceneTransition::SwitchToScene("Bare");
    Seconds(scenekit::kTransitionSeconds + 0.1f);
    ASSERT_EQ(ActiveScene(), "Bare");
    // Bare has no transition to take the flag, so it stays set until CurtainB starts, even though
    // that scene is then loaded directly.
    EXPECT_TRUE(SceneTransition::shouldPlayOpeningAnimation);
    Enter("CurtainB");
    EXPECT_EQ(CurtainState(), "Opening");
    EXPECT_FALSE(SceneTransition::shouldPlayOpeningAnimation);
}

TEST_F(TransitionTest, LoadMapStartsTimeAgainAndSwitchesWithTheCurtain) {
    Enter("CurtainA");
    engine::Time::SetTimeScale(0.0f);
    // The builder of CurtainA makes only a curtain, so the controller must have come with the
    // launch and outlived the scene change.
    MainController::Instance()->LoadMap();
    // Checked before any frame is run: the time scale has to be back when LoadMap returns, not at
    // some later update.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(CurtainState(), "Closing");
    Seconds(scenekit::kTransitionSeconds + 0.1f);
    EXPECT_EQ(ActiveScene(), "MapScene");
    EXPECT_EQ(CurtainState(), "Opening");
}

TEST_F(TransitionTest, WithoutAnyTransitionTheSwitchIsLoggedAndLoadsDirectly) {
    Enter("Bare");
    SceneTransition::SwitchToScene("CurtainB");
    Frames(2);
    EXPECT_EQ(ActiveScene(), "CurtainB");
    EXPECT_EQ(ErrorsContaining("no transition"), 1);
    // The direct load never raised the flag, so the curtain of the new scene does not play an
    // opening.
    EXPECT_EQ(CurtainState(), "Idle");
}

TEST_F(TransitionTest, TheClosingCurtainKeepsTapsFromTheSceneBehindIt) {
    engine::SceneManager::LoadScene("ChangeLanguage");
    Frames(2);
    SceneTransition::SwitchToScene("CurtainA");
    Seconds(0.25f);
    ASSERT_EQ(ActiveScene(), "ChangeLanguage");
    // Uncovered, this button would open StartScreen. The result of TapOn is not checked, because
    // the closing curtain is meant to take the tap.
    engine::ScriptedPointer::TapOn("PlayButton");
    Seconds(0.4f);
    EXPECT_EQ(ActiveScene(), "CurtainA") << "the play button was covered";
}

TEST_F(TransitionTest, ASceneThatCannotLoadLeavesTheCurtainOpen) {
    Enter("CurtainA");
    SceneTransition::SwitchToScene("NoSuchScene");
    Seconds(scenekit::kTransitionSeconds + 0.1f);
    EXPECT_EQ(ActiveScene(), "CurtainA");
    // The closing has run to its end by now. If the curtain did not go back to Idle after the
    // failed load, the old scene would stay hidden behind it.
    EXPECT_EQ(CurtainState(), "Idle");
    EXPECT_EQ(CurtainAlpha(), 0.0f);
    EXPECT_EQ(ErrorsContaining("NoSuchScene"), 1);
}

TEST_F(TransitionTest, TheNewSceneIsNeverShownUncoveredBeforeItsOpening) {
    // Each frame is drawn right after its step: the frame in which the new scene arrives is
    // the first one the player sees of it, and it must still be behind the closed curtain.
    auto drawnCurtainAlpha = [] {
        // Finds the curtain by name and not through SceneTransition::instance, so the reading does
        // not depend on the component having registered itself yet.
        engine::GameObject* curtain = engine::FindGameObject("SceneTransition");
        return curtain ? curtain->GetComponent<engine::Image>()->color().a : -1.0f;
    };
    Enter("CurtainA");
    SceneTransition::SwitchToScene("CurtainB");
    // Single frames stop the loop on the very frame in which the scene arrives; Seconds could run
    // past it. The limit of 300 turns a switch that never comes into a failed ASSERT instead of an
    // endless loop.
    for (int i = 0; i < 300 && ActiveScene() != "CurtainB"; ++i)
        Frames(1);
    ASSERT_EQ(ActiveScene(), "CurtainB");
    EXPECT_GT(drawnCurtainAlpha(), 0.99f) << "first frame of the new scene";
    Frames(1);
    EXPECT_GT(drawnCurtainAlpha(), 0.9f) << "the opening starts from the closed curtain";
    Seconds(scenekit::kTransitionSeconds + 0.1f);
    EXPECT_EQ(drawnCurtainAlpha(), 0.0f);

    Enter("CurtainA");
    EXPECT_EQ(drawnCurtainAlpha(), 0.0f) << "a direct load shows its scene at once";
}
