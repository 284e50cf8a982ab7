/*
 * Builds small UI trees by hand, wires popup components to them and checks what their handlers do
 * to visibility, text, pause, sound, scenes and tweened positions. The usual path is to create
 * objects under a canvas, assign the component's fields, run a frame so its set-up sees them, then
 * call a method or raise an event and read the result. The controller, saved data, sound and
 * localizations are shared through the base fixture. Derived fixtures prepare a help popup and a
 * settings popup, and a parameterised one repeats the switch test with default auto-play off and
 * on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "popups/ArrowDropdown.h"
#include "popups/Exit.h"
#include "popups/GlyphLocalization.h"
#include "popups/HelpPopup.h"
#include "popups/LossPopup.h"
#include "popups/MainPanel.h"
#include "popups/SettingsPopup.h"
#include "popups/SwitchToggle.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"

namespace map_test {
namespace {

using engine::GameObject;
using engine::Vector2;

// Visible and Invisible are not opposites: alpha and both input flags must agree. A group at alpha
// 0.5, or at alpha 0 while still blocking raycasts, satisfies neither, so a half-hidden popup
// fails both checks.
bool Visible(const engine::CanvasGroup* g) {
    return g->alpha() == 1.0f && g->interactable() && g->blocksRaycasts();
}
bool Invisible(const engine::CanvasGroup* g) {
    return g->alpha() == 0.0f && !g->interactable() && !g->blocksRaycasts();
}

class PopupTest : public GameTest {
  protected:
    // A switch that starts on: its handle at (30, 4) slides to the mirror point when turned off.
    struct Switch {
        engine::Toggle* toggle;
        engine::RectTransform* handle;
        SwitchToggle* sw;
    };
    // Leaves the switch built but not yet started, so the caller has to let time pass before
    // relying on its set-up. Because the toggle is a child of the given parent, a hold on that
    // parent covers the switch too.
    static Switch MakeSwitch(GameObject* parent) {
        GameObject* toggleObject = MakeRect("Switch", parent, {0, 0}, {120, 60});
        auto* toggle = toggleObject->AddComponent<engine::Toggle>();
        // The starting state is set silently and before the listener exists, so it counts as the
        // initial position and not as a change that would start a slide.
        toggle->SetIsOnWithoutNotify(true);
        auto* handle = MakeRect("Handle", toggleObject, {30, 4}, {50, 50})
                           ->AddComponent<engine::RectTransform>();
        auto* sw = toggleObject->AddComponent<SwitchToggle>();
        sw->uiHandleRectTranform = handle;
        sw->back = toggleObject->AddComponent<engine::Image>();
        sw->spriteOn = engine::Sprite::Create("ui/switch_on.svg", {1, 1});
        sw->spriteOff = engine::Sprite::Create("ui/switch_off.svg", {1, 1});
        // The value listener is bound here, as a scene would do it. Without this line SetIsOn
        // would change the toggle but never reach the handler that moves the handle.
        toggle->onValueChanged.Add(sw, &SwitchToggle::OnToggleValueChanged);
        return {toggle, handle, sw};
    }

    void SetUp() override {
        GameTest::SetUp();
        canvas = GameObject::Create("Canvas", persistent);
        canvas->AddComponent<engine::Canvas>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(PopupTest, WinPopupShowsTheScoreAndItsNextButtonRaisesOnce) {
    GameObject* hostObject = GameObject::Create("UI", canvas);
    auto* host = hostObject->AddComponent<UIController>();
    GameObject* winObject = MakeRect("WinPopup", canvas);
    auto* group = winObject->AddComponent<engine::CanvasGroup>();
    auto* win = winObject->AddComponent<WinPopup>();
    win->scoreText = MakeRect("Score", winObject)->AddComponent<engine::Label>();
    host->winPopup = win;
    // The popup and score label are assigned before this frame, so set-up finds them in place. The
    // same frame hides the popup.
    Frames(1);
    EXPECT_EQ(UIController::Instance(), host);
    EXPECT_TRUE(Invisible(group)) << "hidden before its first frame ends";

    int raised = 0;
    // The inner check runs during the raise, so it proves the order inside OnClickNextButton: hide
    // first, then notify. Checking only afterwards would also pass if the popup were hidden last.
    // The counter catches a listener that is called twice or not at all.
    win->OnClickNextLevel.Add([&] {
        ++raised;
        EXPECT_TRUE(Invisible(group)) << "hidden before the listeners run";
    });
    host->ShowWinPopup(3000);
    EXPECT_TRUE(Visible(group));
    EXPECT_EQ(win->scoreText->text(), "3000");

    win->OnClickNextButton();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Invisible(group));
}

TEST_F(PopupTest, LossPopupAndAHostWithoutSettings) {
    auto* host = GameObject::Create("UI", canvas)->AddComponent<UIController>();
    GameObject* lossObject = MakeRect("LossPopup", canvas);
    auto* group = lossObject->AddComponent<engine::CanvasGroup>();
    auto* loss = lossObject->AddComponent<LossPopup>();
    loss->scoreText = MakeRect("Score", lossObject)->AddComponent<engine::Label>();
    host->lossPopup = loss;
    Frames(1);

    host->ShowLossPopup(120);
    EXPECT_TRUE(Visible(group));
    EXPECT_EQ(loss->scoreText->text(), "120");
    loss->Hide();
    EXPECT_TRUE(Invisible(group));

    host->ShowSettingsPopup();  // no settings popup set: nothing happens
    EXPECT_FALSE(controller->IsPause);

    // The last host created is the one the games reach.
    auto* later = GameObject::Create("UI2", canvas)->AddComponent<UIController>();
    EXPECT_EQ(UIController::Instance(), later);
}

// Prepares a started help popup with two buttons, a picture and a localized title. No click
// listener is added here, so clicks turn pages only because the popup subscribes to its own
// buttons.
class HelpPopupTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        AddText("help_1", "Page one");
        AddText("help_2", "Page two");
        AddText("help_3", "Page three");
        GameObject* popupObject = MakeRect("HelpPopup", canvas);
        group = popupObject->AddComponent<engine::CanvasGroup>();
        help = popupObject->AddComponent<HelpPopup>();
        next = MakeRect("Next", popupObject)->AddComponent<engine::Button>();
        previous = MakeRect("Previous", popupObject)->AddComponent<engine::Button>();
        help->nextButton = next;
        help->previousButton = previous;
        help->image = MakeRect("Picture", popupObject)->AddComponent<engine::Image>();
        GameObject* title = MakeRect("Title", popupObject);
        titleLabel = title->AddComponent<engine::Label>();
        help->glyphLocalization = title->AddComponent<GlyphLocalization>();
        Frames(1);
    }
    // Page i pairs sprites[i - 1] with the key "help_i", so Pages(2) holds the first two sprites
    // with help_1 and help_2. Keep n between 0 and 3: there are three sprites and three texts, and
    // a larger n would read past the array.
    std::vector<Information> Pages(int n) {
        std::vector<Information> pages;
        for (int i = 1; i <= n; ++i)
            pages.push_back({sprites[i - 1], "help_" + std::to_string(i)});
        return pages;
    }
    // Which buttons show: "next", "previous", both or none.
    std::string Buttons() const {
        // ActiveSelf reads the button's own flag, so the answer does not depend on whether a
        // parent is active.
        const bool n = next->gameObject()->ActiveSelf();
        const bool p = previous->gameObject()->ActiveSelf();
        return n && p ? "both" : n ? "next" : p ? "previous" : "none";
    }
    // Raises the event directly, without pointer input, so a hidden button can still be clicked.
    // The steps past either end rely on this: on page 2 the next button is hidden, yet its click
    // must still be handled.
    void Click(engine::Button* b) { b->onClick.Raise(); }

    engine::Sprite* sprites[3] = {engine::Sprite::Create("help/a.svg", {1, 1}),
                                  engine::Sprite::Create("help/b.svg", {1, 1}),
                                  engine::Sprite::Create("help/c.svg", {1, 1})};
    engine::CanvasGroup* group = nullptr;
    HelpPopup* help = nullptr;
    engine::Button* next = nullptr;
    engine::Button* previous = nullptr;
    engine::Label* titleLabel = nullptr;
};

TEST_F(HelpPopupTest, OnePageShowsNoButtons) {
    EXPECT_TRUE(Invisible(group));
    help->SetInformation(Pages(1));
    help->Show();
    EXPECT_TRUE(Visible(group));
    EXPECT_EQ(Buttons(), "none");
    EXPECT_EQ(titleLabel->text(), "Page one");
    EXPECT_EQ(help->image->sprite(), sprites[0]);
}

TEST_F(HelpPopupTest, ThreePagesForwardAndBackByTheButtonsAndReopeningStartsAtPageZero) {
    help->SetInformation(Pages(3));
    help->Show();
    EXPECT_EQ(Buttons(), "next");

    struct Step {
        bool forward;
        int page;
        const char* buttons;
        const char* title;
    };
    const Step steps[] = {
        {true, 1, "both", "Page two"},       {true, 2, "previous", "Page three"},
        {true, 2, "previous", "Page three"},  // past the end: stays
        {false, 1, "both", "Page two"},      {false, 0, "next", "Page one"},
        {false, 0, "next", "Page one"},  // before the start: stays
    };
    // The steps build on each other, each starting on the page the last one left. From page 0 the
    // index runs 1, 2, 2, 1, 0, 0, so reordering the table changes what it tests.
    for (const Step& s : steps) {
        Click(s.forward ? next : previous);
        EXPECT_EQ(help->currentSpriteIndex, s.page);
        EXPECT_EQ(Buttons(), s.buttons) << "on page " << s.page;
        EXPECT_EQ(titleLabel->text(), s.title);
        EXPECT_EQ(help->image->sprite(), sprites[s.page]);
    }

    // Two clicks leave the popup on page 2 before it closes, so the zero after reopening has to
    // come from Show and is not just the old index.
    Click(next);
    Click(next);
    help->Hide();
    EXPECT_TRUE(Invisible(group));
    help->Show();
    EXPECT_EQ(help->currentSpriteIndex, 0);
    EXPECT_EQ(Buttons(), "next");
    EXPECT_EQ(titleLabel->text(), "Page one");
}

TEST_F(HelpPopupTest, NewPagesShowPageZeroWithoutMovingTheIndexAndFollowTheLanguage) {
    help->SetInformation(Pages(3));
    help->Show();
    Click(next);
    // The index stays at 1, which is still valid for two pages, while the title goes back to page
    // zero. Index and displayed page can therefore differ until the next click or Show.
    help->SetInformation(Pages(2));
    EXPECT_EQ(help->currentSpriteIndex, 1);
    EXPECT_EQ(titleLabel->text(), "Page one");

    // Nothing is called on the popup here, so the new title shows that the localized label reacts
    // to the language change by itself. The [2] prefix marks text from the second localization.
    controller->SelectLocalization(1);
    EXPECT_EQ(titleLabel->text(), "[2] Page one");
}

TEST_F(HelpPopupTest, NoPagesShowNothingAndDoNotFail) {
    help->SetInformation({});
    help->Show();
    EXPECT_EQ(Buttons(), "none");
    // With an empty list there is no valid page, so both clicks must leave the index at 0 and must
    // not read an element.
    Click(next);
    Click(previous);
    EXPECT_EQ(help->currentSpriteIndex, 0);
}

TEST_F(HelpPopupTest, ButtonListenersGoWithThePopup) {
    // Destroys just the component, so the button objects live on. A listener left behind would
    // call into a destroyed popup on the next click.
    engine::DestroyImmediate(help);
    EXPECT_EQ(next->onClick.Count(), 0u);
    EXPECT_EQ(previous->onClick.Count(), 0u);
}

// Prepares a started settings popup reached through its host. The dropdown listener is bound here
// while the toggles get none, so any reaction to a toggle comes from the popup's own subscription.
class SettingsPopupTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        host = GameObject::Create("UI", canvas)->AddComponent<UIController>();
        popupObject = MakeRect("SettingsPopup", canvas);
        settings = popupObject->AddComponent<SettingsPopup>();
        settings->toggleMusic = MakeRect("Music", popupObject)->AddComponent<engine::Toggle>();
        settings->toggleSound = MakeRect("Sound", popupObject)->AddComponent<engine::Toggle>();
        settings->toggleMusic->SetIsOnWithoutNotify(true);
        settings->toggleSound->SetIsOnWithoutNotify(true);
        dropdown = MakeRect("Language", popupObject)->AddComponent<engine::Dropdown>();
        dropdown->AddOptions({"first", "second"});
        dropdown->onValueChanged.Add(settings, &SettingsPopup::OnChangeLanguage);
        settings->dropdown = dropdown;
        host->settingsPopup = settings;
        controller->IsPause = true;  // cleared by the popup's own set-up
        Frames(1);
    }
    UIController* host = nullptr;
    GameObject* popupObject = nullptr;
    SettingsPopup* settings = nullptr;
    engine::Dropdown* dropdown = nullptr;
};

TEST_F(SettingsPopupTest, OpeningPausesAndClosingResumes) {
    // This popup hides by deactivating its whole object, unlike the win and loss popups, which
    // stay active and hide through their canvas group.
    EXPECT_FALSE(popupObject->ActiveSelf());
    EXPECT_FALSE(controller->IsPause);
    host->ShowSettingsPopup();
    EXPECT_TRUE(popupObject->ActiveSelf());
    EXPECT_TRUE(controller->IsPause);
    settings->Hide();
    EXPECT_FALSE(popupObject->ActiveSelf());
    EXPECT_FALSE(controller->IsPause);
}

TEST_F(SettingsPopupTest, DropdownShowsTheSecondEntryForAnyNonZeroLanguage) {
    struct Case {
        int languageIndex;
        int shown;
        int storedAfter;  // only a changed entry stores its own index
    };
    // The order matters because the dropdown keeps its entry between cases. The first 2 moves it
    // from 0 to 1, which raises the change event and stores 1 over the 2. The second 2 finds entry
    // 1 already chosen, so no event fires and the 2 stays. The last case moves it back to 0 and
    // stores 0.
    for (const Case c : {Case{0, 0, 0}, Case{2, 1, 1}, Case{2, 1, 2}, Case{0, 0, 0}}) {
        data->LanguageIndex = c.languageIndex;
        settings->Show();
        EXPECT_EQ(dropdown->value(), c.shown) << "language " << c.languageIndex;
        EXPECT_EQ(data->LanguageIndex, c.storedAfter) << "language " << c.languageIndex;
        EXPECT_EQ(controller->localization, c.shown == 0 ? &first : &second);
        settings->Hide();
    }
}

TEST_F(SettingsPopupTest, SwitchesMuteMusicAndEffectsWithVoiceSeparately) {
    // On means audible, so turning a toggle off sets mute to true. The popup is never shown in
    // this test, so its toggle listeners must work while its object is inactive.
    settings->toggleMusic->SetIsOn(false);
    EXPECT_TRUE(sound->_musicSource->mute());
    EXPECT_FALSE(sound->_effectsSource->mute());
    settings->toggleSound->SetIsOn(false);
    EXPECT_TRUE(sound->_effectsSource->mute());
    EXPECT_TRUE(sound->_voiceSource->mute());
    settings->toggleMusic->SetIsOn(true);
    settings->toggleSound->SetIsOn(true);
    EXPECT_FALSE(sound->_musicSource->mute());
    EXPECT_FALSE(sound->_voiceSource->mute());

    engine::DestroyImmediate(settings);
    EXPECT_EQ(dropdown->onValueChanged.Count(), 1u) << "bound in the scene, not by the popup";
    // Toggle objects are children of the popup object, which is still there.
    EXPECT_EQ(
        popupObject->FindChild("Music")->GetComponent<engine::Toggle>()->onValueChanged.Count(),
        0u);
}

TEST_F(SettingsPopupTest, ExitClosesStopsTheVoiceAndLoadsTheMap) {
    int mapBuilt = 0;
    engine::SceneManager::SetBuildList({{"MapScene", [&](engine::Scene&) { ++mapBuilt; }}});
    // The clip lasts three seconds, far longer than the test runs, so it cannot end by itself and
    // an empty channel later means it was stopped.
    engine::AudioClip* clip = AddVoice("line", 3.0f);
    sound->PlayVoice(clip);
    settings->Show();
    // Stops the clock, so that the scale of 1 at the end has to come from the exit.
    engine::Time::SetTimeScale(0.0f);

    auto* exit = GameObject::Create("SettingsExit", settings->gameObject())->AddComponent<Exit>();
    exit->popup = settings;
    exit->OnClickExitButton();
    EXPECT_FALSE(settings->IsShown());
    EXPECT_FALSE(controller->IsPause);
    // Read before the next frame, so the silence comes from the click itself and not from the
    // scene change.
    EXPECT_TRUE(backend->audio.PlayingClips(sound->_voiceSource->Channel()).empty());
    Frames(1);
    EXPECT_EQ(mapBuilt, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MapScene");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the exit starts the clock again for the map";
}

TEST_F(PopupTest, SettingsButtonAppearsAfterTheStartScenesAndStays) {
    const std::vector<std::string> names = {"ChangeLanguage", "StartScreen", "PreloaderScene",
                                            "MapScene", "FirstCutScene"};
    std::vector<std::pair<std::string, engine::SceneManager::Builder>> build;
    for (const auto& n : names)
        build.push_back({n, [](engine::Scene&) {}});
    engine::SceneManager::SetBuildList(build);

    GameObject* panelObject = MakeRect("MainPanel", canvas);
    auto* panel = panelObject->AddComponent<MainPanel>();
    GameObject* buttonObject = MakeRect("SettingsButton", panelObject);
    panel->settingsButton = buttonObject->AddComponent<engine::Button>();
    // The button starts hidden, so once it shows, the panel must have switched it on.
    buttonObject->SetActive(false);
    // Keeps the canvas and everything under it alive across the loads below. Otherwise the panel
    // and its button would go with the first scene that is replaced.
    engine::DontDestroyOnLoad(persistent);
    Frames(1);

    // StartScreen appears twice with different answers, false before MapScene and true after it.
    // The panel therefore cannot decide from the scene name alone: once shown, the button stays
    // shown.
    const std::vector<std::pair<std::string, bool>> visits = {
        {"ChangeLanguage", false}, {"StartScreen", false}, {"PreloaderScene", false},
        {"MapScene", true},        {"StartScreen", true},  {"FirstCutScene", true}};
    for (const auto& [scene, shown] : visits) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        EXPECT_EQ(buttonObject->ActiveSelf(), shown) << "in " << scene;
    }

    // Its click opens the settings popup through the host.
    auto* host = GameObject::Create("UI", canvas)->AddComponent<UIController>();
    GameObject* popupObject = MakeRect("SettingsPopup", canvas);
    host->settingsPopup = popupObject->AddComponent<SettingsPopup>();
    // Lets the popup's set-up run and hide it first, so that the click below is what makes it
    // active.
    Frames(1);
    panel->settingsButton->onClick.Raise();
    EXPECT_TRUE(controller->IsPause);
    EXPECT_TRUE(popupObject->ActiveSelf());

    // Both listeners go with the panel; the button and the scene loads outlive it.
    const std::size_t loadListeners = engine::SceneManager::sceneLoaded().Count();
    engine::DestroyImmediate(panel);
    EXPECT_EQ(buttonObject->GetComponent<engine::Button>()->onClick.Count(), 0u);
    EXPECT_EQ(engine::SceneManager::sceneLoaded().Count(), loadListeners - 1);
}

class SwitchToggleTest : public PopupTest,
                         public ::testing::WithParamInterface<bool /*default auto-play*/> {};

TEST_P(SwitchToggleTest, TurningOffSlidesToTheMirrorAndChangesThePictureAtTheEnd) {
    // Set before the switch exists, so its tweens are created under this default. The slide must
    // look the same either way, which means the switch cannot rely on tweens starting by
    // themselves.
    engine::Tweens::SetDefaultAutoPlay(GetParam());
    auto [toggle, handle, sw] = MakeSwitch(canvas);
    Seconds(0.5f);
    EXPECT_EQ(sw->handlePosition, (Vector2{30, 4}));
    EXPECT_EQ(sw->back->sprite(), sw->spriteOn) << "a switch that starts on shows its on picture";

    // The slide from 30 to -30 over 0.4 s, eased in-out-back: it first backs away from the
    // target, crosses the middle at half time, overshoots the target and settles on it.
    toggle->SetIsOn(false);
    struct Moment {
        float at;  // seconds since the switch was turned off
        float minX, maxX;
        bool offPicture;
    };
    // The bounds follow from x = 30 - 60 * progress. At 0.05 s, an eighth of the slide, the usual
    // in-out-back curve gives about -0.053, so x is about 33.2, inside 31 to 36. At 0.35 s the
    // curve mirrors this and x is about -33.2. The last two rows allow only rounding error around
    // -30.
    const Moment timeline[] = {
        {0.05f, 31.0f, 36.0f, false},     {0.2f, -0.5f, 0.5f, false},
        {0.35f, -36.0f, -31.0f, false},   {0.4f, -30.001f, -29.999f, true},
        {0.6f, -30.001f, -29.999f, true},
    };
    float elapsed = 0.0f;
    for (const Moment& m : timeline) {
        // The table holds times since the start, while Seconds advances by a duration, so only the
        // difference is run: 0.15 s between the first two rows.
        Seconds(m.at - elapsed);
        elapsed = m.at;
        const Vector2 at = handle->AnchoredPosition();
        EXPECT_GE(at.x, m.minX) << "at " << m.at << " s";
        EXPECT_LE(at.x, m.maxX) << "at " << m.at << " s";
        // The slide runs from (30, 4) to (-30, -4) along a line through the origin, so y stays
        // 4/30 of x even during the overshoot: at x = 33 it is 4.4.
        EXPECT_NEAR(at.y, at.x * 4.0f / 30.0f, 1e-3f) << "both coordinates mirror together";
        EXPECT_EQ(sw->back->sprite(), m.offPicture ? sw->spriteOff : sw->spriteOn)
            << "at " << m.at << " s: the picture changes only at the end";
    }

    toggle->SetIsOn(true);
    Seconds(0.45f);
    EXPECT_NEAR(handle->AnchoredPosition().x, 30.0f, 1e-3f);
    EXPECT_EQ(sw->back->sprite(), sw->spriteOn);
}

INSTANTIATE_TEST_SUITE_P(AutoPlay, SwitchToggleTest, ::testing::Bool());

// The switch asks its own tween whether it will play: under a hold it starts it itself, though
// the default auto-play is on.
TEST_F(PopupTest, ASwitchInsideAHoldStillSlides) {
    GameObject* panel = MakeRect("Panel", canvas);
    // The hold lasts until the test ends, so it is still in force while the slide runs.
    const engine::TweenHold hold(panel);
    auto [toggle, handle, sw] = MakeSwitch(panel);
    Seconds(0.5f);
    // Guards the premise: the hold leaves the global default on, so a switch that looked only at
    // the default would wait for a tween that never starts.
    ASSERT_TRUE(engine::Tweens::DefaultAutoPlay());
    toggle->SetIsOn(false);
    Seconds(0.45f);
    EXPECT_NEAR(handle->AnchoredPosition().x, -30.0f, 1e-3f);
    EXPECT_EQ(sw->back->sprite(), sw->spriteOff);
}

TEST_F(PopupTest, SwitchThatStartsOffStaysAsPlaced) {
    GameObject* toggleObject = MakeRect("Switch", canvas);
    toggleObject->AddComponent<engine::Toggle>()->SetIsOnWithoutNotify(false);
    auto* handle = MakeRect("Handle", toggleObject, {30, 0})->AddComponent<engine::RectTransform>();
    auto* sw = toggleObject->AddComponent<SwitchToggle>();
    sw->uiHandleRectTranform = handle;
    sw->back = toggleObject->AddComponent<engine::Image>();
    sw->spriteOn = engine::Sprite::Create("ui/switch_on.svg", {1, 1});
    // Longer than the 0.4 s slide, so an unwanted move at start would have finished by now and
    // would show in the position. The null sprite below also shows that set-up leaves the picture
    // alone for a switch that starts off.
    Seconds(0.5f);
    EXPECT_EQ(handle->AnchoredPosition(), (Vector2{30, 0}));
    EXPECT_EQ(sw->back->sprite(), nullptr);
}

TEST_F(PopupTest, DropdownArrowFlipsOnClicksAndIsUprightAfterDeselect) {
    GameObject* dropdownObject = MakeRect("Language", canvas);
    auto* arrowComponent = dropdownObject->AddComponent<ArrowDropdown>();
    GameObject* arrow = MakeRect("Arrow", dropdownObject);
    // Three different values show that a click negates y alone and keeps the x and z scale.
    arrow->SetLocalScale({2, 1, 3});
    arrowComponent->arrow = arrow;
    const engine::PointerEventData click{};

    arrowComponent->OnPointerClick(click);
    EXPECT_EQ(arrow->LocalScale(), (engine::Vector3{2, -1, 3}));
    arrowComponent->OnPointerClick(click);
    EXPECT_EQ(arrow->LocalScale(), (engine::Vector3{2, 1, 3}));

    arrowComponent->OnPointerClick(click);
    arrowComponent->OnDeselect();
    // Deselecting sets the scale to one on all axes and does not bring back (2, 1, 3). A second
    // deselect starts from the upright arrow and must leave it so, where a toggle would flip it.
    EXPECT_EQ(arrow->LocalScale(), engine::Vector3::One());
    arrowComponent->OnDeselect();
    EXPECT_EQ(arrow->LocalScale(), engine::Vector3::One());
}

TEST_F(PopupTest, ExitButtonLoadsTheMapDirectly) {
    int mapBuilt = 0;
    engine::SceneManager::SetBuildList({{"MapScene", [&](engine::Scene&) { ++mapBuilt; }}});
    // No popup is assigned to this exit, so the click must skip closing one and still load the
    // map.
    GameObject::Create("Exit")->AddComponent<Exit>()->OnClickExitButton();
    Frames(1);
    EXPECT_EQ(mapBuilt, 1);
}

}  // namespace
}  // namespace map_test
