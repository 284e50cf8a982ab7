// The persistent popups in the real game: the back key, the help popup across scene loads, the
// settings' way out of a paused game, the language arrow and the loss popup's picture.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "catapult/GameManager.h"
#include "catchgame/ArcanoidGame.h"
#include "catchgame/ArcanoidGameElement.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "popups/ArrowDropdown.h"
#include "popups/GlyphLocalization.h"
#include "popups/HelpPopup.h"
#include "popups/LossPopup.h"
#include "popups/SettingsPopup.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"

namespace {

class PersistentPopupsTest : public LaunchedShellTest {
  protected:
    static void Tap(const std::string& name) {
        ASSERT_TRUE(engine::ScriptedPointer::TapOn(name)) << name;
    }
    static void Press(engine::Key key) {
        engine::Input::FeedKey(key);
        Frames(1);
    }

    SettingsPopup* Settings() const {
        return dynamic_cast<SettingsPopup*>(controller->uiController->settingsPopup.Get());
    }
    HelpPopup* Help() const { return dynamic_cast<HelpPopup*>(controller->helpPopup.Get()); }
    WinPopup* Win() const { return dynamic_cast<WinPopup*>(controller->winPopup.Get()); }
    LossPopup* Loss() const { return dynamic_cast<LossPopup*>(controller->lossPopup.Get()); }
    std::string HelpTitleKey() const { return Help()->glyphLocalization->LocalizationKey; }
    static bool Active(const engine::Ref<engine::Button>& button) {
        return button && button->gameObject()->ActiveSelf();
    }
    std::string LossIcon() const {
        const engine::Sprite* sprite = Loss()->scoreIcon ? Loss()->scoreIcon->sprite() : nullptr;
        return sprite ? sprite->Path() : std::string("<none>");
    }

    /// How the last frame drew the language arrow: 1 upright, -1 mirrored, 0 not drawn.
    int ArrowAsDrawn() const {
        for (const engine::SpriteDraw& draw : backend->render.Sprites()) {
            if (draw.path == "ui/arrow.svg")
                return draw.flipY ? -1 : 1;
        }
        return 0;
    }
};

// What the back key does, on a keyboard (Escape) and on a phone (Back), from each state.
class BackKeyTest : public PersistentPopupsTest,
                    public ::testing::WithParamInterface<engine::Key> {};

TEST_P(BackKeyTest, ClosesTheTopmostPopupOrOpensTheSettings) {
    const engine::Key key = GetParam();
    Go("MapScene");

    // Nothing open: the settings open, and pause the game.
    Press(key);
    ASSERT_TRUE(Settings()->IsShown());
    EXPECT_TRUE(controller->IsPause);

    // The language list open over the settings: back closes the list only.
    Tap("SettingsLanguageDropdown");
    ASSERT_TRUE(Settings()->dropdown->IsExpanded());
    Press(key);
    EXPECT_FALSE(Settings()->dropdown->IsExpanded());
    EXPECT_TRUE(Settings()->IsShown());

    // Help opened from the settings: back closes the help, the settings stay.
    Tap("SettingsHelpButton");
    ASSERT_TRUE(Help()->IsShown());
    Press(key);
    EXPECT_FALSE(Help()->IsShown());
    EXPECT_TRUE(Settings()->IsShown());

    // Back in the settings closes them.
    Press(key);
    EXPECT_FALSE(Settings()->IsShown());
    EXPECT_FALSE(controller->IsPause);

    // Help opened from its own button closes on its own.
    Tap("HelpButton");
    ASSERT_TRUE(Help()->IsShown());
    Press(key);
    EXPECT_FALSE(Help()->IsShown());
    EXPECT_FALSE(Settings()->IsShown());
}

TEST_P(BackKeyTest, OnAResultPopupMovesOnInsteadOfLeavingAStoppedGame) {
    const engine::Key key = GetParam();

    // A loss: back leaves for the map with the clock running, as the exit button does.
    Go("ArcanoidScene");
    engine::Time::SetTimeScale(0.0f);
    controller->uiController->ShowLossPopup(3);
    Press(key);
    EXPECT_FALSE(Loss()->IsShown());
    EXPECT_FALSE(Settings()->IsShown());
    Frames(1);
    EXPECT_EQ(ActiveScene(), "MapScene");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // A win: back is the next button, to the scene the game names as its next one.
    Go("ArcanoidScene");
    engine::Time::SetTimeScale(0.0f);
    controller->uiController->ShowWinPopup(1000);
    Press(key);
    EXPECT_FALSE(Win()->IsShown());
    EXPECT_FALSE(Settings()->IsShown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Seconds(4.0f);
    EXPECT_EQ(ActiveScene(), "ArcanoidCutScene");
}

TEST_P(BackKeyTest, OpensNoSettingsWhereTheGameOffersNone) {
    // The language choice at start has no settings button yet.
    ASSERT_EQ(ActiveScene(), "ChangeLanguage");
    Press(GetParam());
    EXPECT_FALSE(Settings()->IsShown());
    EXPECT_FALSE(controller->IsPause);

    // Its language list closes on back, as the one in the settings does.
    Tap("LanguageDropdown");
    auto* list = engine::FindGameObject("LanguageDropdown")->GetComponent<engine::Dropdown>();
    ASSERT_TRUE(list->IsExpanded());
    Press(GetParam());
    EXPECT_FALSE(list->IsExpanded());
    EXPECT_EQ(ActiveScene(), "ChangeLanguage");
}

INSTANTIATE_TEST_SUITE_P(Keys, BackKeyTest,
                         ::testing::Values(engine::Key::Back, engine::Key::Escape),
                         [](const auto& info) {
                             return info.param == engine::Key::Back ? "Back" : "Escape";
                         });

TEST_F(PersistentPopupsTest, NoPopupOutlivesItsSceneAndTheHelpThenShowsTheNewScenesPages) {
    Go("MapScene");
    Tap("HelpButton");
    Tap("HelpNextButton");
    ASSERT_EQ(Help()->currentSpriteIndex, 1);
    ASSERT_EQ(HelpTitleKey(), "help_map_2");

    // The next scene starts clear; its help opens on its own first page.
    Go("CatapultScene");
    EXPECT_FALSE(Help()->IsShown());
    Tap("HelpButton");
    EXPECT_EQ(Help()->currentSpriteIndex, 0);
    EXPECT_EQ(HelpTitleKey(), "help_catapult_1");
    EXPECT_TRUE(Active(Help()->nextButton));
    EXPECT_FALSE(Active(Help()->previousButton));

    // Whatever was open over the game goes with it: the help and the settings alike.
    Tap("HelpCloseButton");
    Tap("SettingsButton");
    ASSERT_TRUE(Settings()->IsShown());
    Go("MapScene");
    EXPECT_FALSE(Settings()->IsShown());
    EXPECT_FALSE(engine::PauseGroup::Named("Settings").Paused());
}

TEST_F(PersistentPopupsTest, LeavingAPausedGameThroughTheSettingsStartsTheClockForTheMap) {
    Go("MapScene");
    Go("ArcanoidScene");
    Tap("StartButton");
    Tap("PauseButton");
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    Tap("SettingsButton");
    ASSERT_TRUE(Settings()->IsShown());
    Tap("SettingsExitButton");
    Frames(2);
    ASSERT_EQ(ActiveScene(), "MapScene");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    const double before = engine::Time::GameTime();
    Seconds(0.5f);
    EXPECT_GT(engine::Time::GameTime(), before) << "the map's clock runs";
}

TEST_F(PersistentPopupsTest, TheLanguageArrowFlipsWhenTheListOpensAndStandsUpWhenItCloses) {
    Go("MapScene");
    Tap("SettingsButton");
    const engine::GameObject* arrow =
        Settings()->dropdown->gameObject()->GetComponent<ArrowDropdown>()->arrow.Get();
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->LocalScale().y, 1.0f);
    Frames(1);
    EXPECT_EQ(ArrowAsDrawn(), 1);

    Tap("SettingsLanguageDropdown");
    ASSERT_TRUE(Settings()->dropdown->IsExpanded());
    EXPECT_EQ(arrow->LocalScale().y, -1.0f) << "points the other way while the list is open";
    EXPECT_EQ(arrow->LocalScale().x, 1.0f);
    Frames(1);
    EXPECT_EQ(ArrowAsDrawn(), -1) << "and is drawn so";

    // Choosing an entry closes the list and stands the arrow up again.
    const std::string other = Settings()->dropdown->value() == 0 ? "Item 1" : "Item 0";
    engine::GameObject* item = nullptr;
    for (engine::GameObject* go : engine::World::Get().AllObjects()) {
        if (go->ActiveInHierarchy() && go->Name().rfind(other, 0) == 0)
            item = go;
    }
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(engine::ScriptedPointer::TapOn(item));
    Frames(1);
    EXPECT_FALSE(Settings()->dropdown->IsExpanded());
    EXPECT_EQ(arrow->LocalScale(), engine::Vector3::One());
    EXPECT_EQ(ArrowAsDrawn(), 1);
}

TEST_F(PersistentPopupsTest, TheLossPopupPicturesWhatItsNumberCounts) {
    // Catch game: the number is the good items caught.
    Go("ArcanoidScene");
    auto* game = engine::FindObjectOfType<ArcanoidGame>();
    ASSERT_NE(game, nullptr);
    game->lives = 1;
    game->isStartGame = true;
    game->nextSpawn = 0.0f;
    Frames(1);
    engine::GameObject* item = nullptr;
    for (engine::GameObject* child : game->gameObject()->Children()) {
        if (child->ActiveSelf() && child->GetComponent<ArcanoidGameElement>())
            item = child;
    }
    ASSERT_NE(item, nullptr);
    auto* element = item->GetComponent<ArcanoidGameElement>();
    element->elementType = ArcanoidGameElementType::Good;
    game->OnBottomCatch(element);
    ASSERT_TRUE(Loss()->IsShown());
    EXPECT_EQ(LossIcon(), "catchgame/apple_red.svg");
    Loss()->Hide();

    // Catapult: the number is the hits on the easel.
    Go("CatapultScene");
    Tap("StartButton");
    GameManager::CurrentGameState = CatapultGameState::Lost;
    Frames(1);
    ASSERT_TRUE(Loss()->IsShown());
    EXPECT_EQ(LossIcon(), "catapult/hits_icon.svg");
    Loss()->Hide();

    // Match-3: a lost level pays its score, so the number is coins.
    Go("Match3Game");
    controller->OnMatch3GameLoss(120);
    ASSERT_TRUE(Loss()->IsShown());
    EXPECT_EQ(LossIcon(), "ui/coin.svg");
}

}  // namespace
