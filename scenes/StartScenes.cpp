/*
 * Builds the language, title and loading screens from scenekit pieces placed by fixed offsets.
 * Each builder calls the shared Backdrop for the canvas its pieces hang on, then puts the
 * component that runs the screen on an object of its own and connects what the player can press to
 * it. The language scene has a second job: it creates the persistent objects and popups and links
 * them through MainController, which the other two builders do not repeat.
 */
#include "scenes/StartScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "scenes/PersistentObjects.h"
#include "scenes/PersistentUi.h"
#include "scenes/SceneKit.h"
#include "shell/ChangeLanguageViewController.h"
#include "shell/MainController.h"
#include "shell/Preloader.h"
#include "shell/PreloaderProgress.h"
#include "shell/StartScreen.h"

using engine::Color;
using scenekit::Box;
using scenekit::TextStyle;

namespace {

constexpr unsigned kSky = 0x9FD8F0;
using scenekit::kInk;

// A line of text across the canvas, within the safe margins, `y` from the middle.
scenekit::Box Across(float y, float height) {
    // The anchors span the full canvas width, so size.x is a difference from that width and not a
    // width itself: minus two margins leaves one margin free on either side on any screen shape.
    scenekit::Box box;
    box.anchorMin = {0.0f, 0.5f};
    box.anchorMax = {1.0f, 0.5f};
    box.position = {0.0f, y};
    box.size = {-2 * scenekit::kSafeMargin, height};
    return box;
}

TextStyle Style(float size, bool bold = false, unsigned rgb = kInk) {
    TextStyle style;
    style.fontSize = size;
    style.bold = bold;
    style.color = Color::FromRgb(rgb);
    return style;
}

// Makes the camera, the canvas and the full-screen picture, in that order, and returns the canvas
// as the parent for the caller's own pieces. The picture is made first, so whatever a builder adds
// comes after it among the canvas's children.
engine::GameObject* Backdrop() {
    scenekit::MakeCamera(Color::FromRgb(kSky));
    engine::GameObject* canvas = scenekit::MakeCanvas("Canvas");
    // Covers the screen whatever its shape, cropped rather than stretched.
    scenekit::MakeImage(canvas, "Background", "start/background.svg", Box::Cover())->coverRect =
        true;
    return canvas;
}

}  // namespace

void BuildChangeLanguageScene(engine::Scene& /*scene*/) {
    // This has to come first: the popups are built onto this object, and their references are
    // stored in its controller.
    engine::GameObject* persistent = BuildPersistentObjects();
    // The popups, the help button and the counters live with the controller.
    auto* controller = persistent->GetComponent<MainController>();
    PersistentUi ui = BuildPersistentUi(persistent);
    // The controller tests this reference before use, so leaving it unset raises no error: Back
    // would open nothing, and won or lost games would end without a popup.
    controller->uiController = ui.uiController;
    controller->winPopup = ui.winPopup;
    controller->lossPopup = ui.lossPopup;
    controller->helpPopup = ui.helpPopup;
    controller->helpButton = ui.helpButton;
    // OnSceneLoaded looks up a scene's help pages in this list; with an empty list no pages are
    // found and the help button is hidden in scenes that are not match-3 levels.
    controller->helpPopupConfigs = ui.helpPopupConfigs;
    engine::GameObject* canvas = Backdrop();
    scenekit::MakeMusic();

    engine::Image* panel = scenekit::MakeImage(canvas, "Panel", "start/panel.svg",
                                               Box::Centered({0.0f, -20.0f}, {1000.0f, 780.0f}));
    // The texts and controls hang on the panel, so their offsets count from its middle: the title
    // at 250 sits 230 above the canvas middle, because the panel itself is at -20.
    engine::GameObject* p = panel->gameObject();
    scenekit::MakeLabel(p, "Title", "game_title", Box::Centered({0.0f, 250.0f}, {900.0f, 130.0f}),
                        Style(88.0f, true));
    scenekit::MakeLabel(p, "ChooseLanguage", "choose_language",
                        Box::Centered({0.0f, 120.0f}, {900.0f, 90.0f}), Style(56.0f));

    engine::Dropdown* dropdown = scenekit::MakeLanguageDropdown(
        p, "LanguageDropdown", "start/dropdown.svg", {0.0f, -10.0f}, 640.0f,
        Box::Centered({-40.0f, 0.0f}, {520.0f, 100.0f}), 56.0f);

    engine::Button* play = scenekit::MakeButton(p, "PlayButton", "start/button.svg", "button_play",
                                                Box::Centered({0.0f, -220.0f}, {520.0f, 140.0f}),
                                                scenekit::ButtonCaption(64.0f));

    engine::GameObject* screen = engine::GameObject::Create("LanguageScreen");
    auto* view = screen->AddComponent<ChangeLanguageViewController>();
    // The controller's Start gives up with an error when this is unset, and its SetValue relies on
    // the listener added next to store a changed index, so both are connected while the scene is
    // being built.
    view->dropdown = dropdown;
    dropdown->onValueChanged.Add(view, &ChangeLanguageViewController::OnChangeLanguage);
    play->onClick.Add(view, &ChangeLanguageViewController::LoadGame);

    scenekit::MakeTransition();
}

void BuildStartScreenScene(engine::Scene& /*scene*/) {
    engine::GameObject* canvas = Backdrop();
    scenekit::MakeMusic();

    engine::Image* title = scenekit::MakeImage(canvas, "TitleArt", "start/title.svg",
                                               Box::Centered({0.0f, 150.0f}, {1000.0f, 620.0f}));
    title->preserveAspect = true;
    // The rows are stacked by hand: the art ends at 150 - 310 = -160, the title covers -170 to
    // -310, the greeting -315 to -405 and the hint -435 to -505. A taller row needs the ones below
    // it moved.
    scenekit::MakeLabel(canvas, "Title", "game_title", Across(-240.0f, 140.0f),
                        Style(104.0f, true));
    scenekit::MakeLabel(canvas, "Greeting", "start_greeting", Across(-360.0f, 90.0f), Style(50.0f));
    // In the ink of the other texts: on the meadow's green a paler hint would not read.
    scenekit::MakeLabel(canvas, "TapHint", "tap_to_continue", Across(-470.0f, 70.0f),
                        Style(44.0f, true));

    engine::GameObject* screen = engine::GameObject::Create("StartScreen");
    auto* start = screen->AddComponent<StartScreen>();
    start->startVoiceKey = "greeting";

    // The whole screen listens for the tap that skips the greeting.
    engine::Button* skip =
        scenekit::MakeButton(canvas, "TapToContinue", "", "", Box::Cover(), Style(10.0f));
    // Made clear so that the art and texts stay visible under the full-screen button. The result
    // is used unchecked, which relies on MakeButton putting the Image on the button's own object.
    skip->gameObject()->GetComponent<engine::Image>()->SetColor(Color::Clear());
    skip->onClick.Add(start, &StartScreen::LoadPreloader);

    scenekit::MakeTransition();
}

void BuildPreloaderScene(engine::Scene& /*scene*/) {
    engine::GameObject* canvas = Backdrop();
    scenekit::MakeMusic();

    engine::Image* title = scenekit::MakeImage(canvas, "TitleArt", "start/title.svg",
                                               Box::Centered({0.0f, 210.0f}, {700.0f, 440.0f}));
    title->preserveAspect = true;
    scenekit::MakeLabel(canvas, "Loading", "loading", Across(-70.0f, 110.0f), Style(76.0f, true));

    constexpr float kTrackWidth = 960.0f;
    constexpr float kInset = 16.0f;
    engine::Image* track =
        scenekit::MakeImage(canvas, "ProgressBar", "start/bar_track.svg",
                            Box::Centered({0.0f, -200.0f}, {kTrackWidth, 72.0f}));
    Box fillBox;
    // Anchors and pivot all sit at the track's left edge, so a growing width extends the fill to
    // the right only, while its left end stays at kInset.
    fillBox.anchorMin = {0.0f, 0.5f};
    fillBox.anchorMax = {0.0f, 0.5f};
    fillBox.pivot = {0.0f, 0.5f};
    fillBox.position = {kInset, 0.0f};
    // The bar starts empty. A height of 40 in the 72 high track leaves 16 above and below, the
    // same gap as kInset at the ends.
    fillBox.size = {0.0f, 40.0f};
    engine::Image* fill =
        scenekit::MakeImage(track->gameObject(), "ProgressFill", "start/bar_fill.svg", fillBox);
    auto* progress = track->gameObject()->AddComponent<PreloaderProgress>();
    progress->fill = fill->gameObject()->GetComponent<engine::RectTransform>();
    // 960 - 2 * 16 = 928, so the full bar runs from 16 to 944 and stops 16 short of the track's
    // right end.
    progress->fullWidth = kTrackWidth - 2.0f * kInset;
    // Taken from Preloader's own constant, so that changing the delay there changes the bar's
    // timing with it.
    progress->duration = Preloader::LOAD_DELAY;

    scenekit::MakeLabel(canvas, "LoadingHint", "loading_hint",
                        Box::Centered({0.0f, -310.0f}, {1400.0f, 80.0f}), Style(46.0f));

    engine::GameObject::Create("Preloader")->AddComponent<Preloader>();
    scenekit::MakeTransition();
}
