/*
 * Builds, in code, the interface that outlives scene loads: one canvas under the controller's
 * object, with the top bar and the win, loss, settings and help popups as its children.
 * BuildPersistentUi runs the helpers in a fixed order, because later pieces need pointers to
 * earlier ones: the help button and the settings buttons can only be wired once the help popup
 * exists. Each popup is a full-screen veil that carries the popup component, with a panel inside
 * it holding the controls. The finished pieces are handed to UIController and returned in a
 * PersistentUi.
 */
#include "scenes/PersistentUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "localization/Localization.h"
#include "popups/ArrowDropdown.h"
#include "popups/CoinCountPanel.h"
#include "popups/Exit.h"
#include "popups/GlyphLocalization.h"
#include "popups/HelpPopup.h"
#include "popups/LossPopup.h"
#include "popups/MainPanel.h"
#include "popups/SettingsPopup.h"
#include "popups/SwitchToggle.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"
#include "scenes/SceneKit.h"
#include "shell/HelpPopupConfig.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scenekit::Box;

using scenekit::kInk;
// Under the scene transition's curtain (1000), over every scene's own canvas.
constexpr int kCanvasOrder = 100;
// The top bar keeps this far from the screen's edges (clear of rounded corners and notches) and
// within the band the games leave it (scenekit::kTopBar).
constexpr float kEdge = scenekit::kSafeMargin;

// Called with a size alone, it gives regular, centred text in the game's ink.
scenekit::TextStyle Style(float size, bool bold = false, unsigned color = kInk,
                          engine::TextAlignment align = engine::TextAlignment::Center) {
    scenekit::TextStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.color = Color::FromRgb(color);
    s.alignment = align;
    return s;
}

// A popup's full-screen layer: a dim veil that keeps taps from the scene behind it.
GameObject* MakeLayer(GameObject* canvas, const std::string& name) {
    engine::Image* veil =
        scenekit::MakeImage(canvas, name, "", Box::Cover(), Color{0.17f, 0.13f, 0.25f, 0.55f});
    // MakeImage turns raycastTarget off, so it has to be switched on here, or taps would go
    // through the veil. Panels leave it off, and a tap on their bare surface is still caught by
    // this veil.
    veil->raycastTarget = true;
    return veil->gameObject();
}

// The height of 124 equals kMinTouch, so MakeButton adds no extra tap area to these buttons.
engine::Button* TextButton(GameObject* parent, const std::string& name, const std::string& key,
                           Vector2 position) {
    return scenekit::MakeButton(parent, name, "ui/button.svg", key,
                                Box::Centered(position, {440.0f, 124.0f}),
                                scenekit::ButtonCaption(50.0f));
}

// The empty key makes MakeButton skip the caption, so the style passed here has no effect. Icons
// of 100 by 100 get an unseen tap area of 124 by 124, while those of 128 by 134 are large enough
// as drawn.
engine::Button* IconButton(GameObject* parent, const std::string& name, const std::string& art,
                           const Box& box) {
    return scenekit::MakeButton(parent, name, art, "", box, Style(10.0f));
}

// A toggle drawn as a sliding switch: the handle's place as built is its "on" place.
engine::Toggle* MakeSwitch(GameObject* parent, const std::string& name, Vector2 position) {
    engine::Image* back = scenekit::MakeImage(parent, name, "ui/switch_on.svg",
                                              Box::Centered(position, {180.0f, 80.0f}));
    back->raycastTarget = true;
    GameObject* go = back->gameObject();
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;
    // The switch is drawn 180 by 80, so its tap area becomes 180 by 124: only the height grows.
    scenekit::GrowTapArea(go);
    // The state set here has to agree with the "on" picture and the handle's place at x = 50. It
    // is set without notifying, and before the listener below is attached, so building a switch
    // changes no setting.
    toggle->SetIsOnWithoutNotify(true);
    engine::Image* handle = scenekit::MakeImage(go, name + "Handle", "ui/switch_handle.svg",
                                                Box::Centered({50.0f, 0.0f}, {64.0f, 64.0f}));
    auto* sw = go->AddComponent<SwitchToggle>();
    sw->uiHandleRectTranform = handle->gameObject()->GetComponent<engine::RectTransform>();
    sw->back = back;
    sw->spriteOn = engine::Sprite::Load("ui/switch_on.svg");
    sw->spriteOff = engine::Sprite::Load("ui/switch_off.svg");
    toggle->onValueChanged.Add(sw, &SwitchToggle::OnToggleValueChanged);
    return toggle;
}

// The size is in canvas units, and children are placed from the panel's centre. With 1000 by 800,
// its edges lie at x = -500 and 500 and y = -400 and 400.
engine::Image* Panel(GameObject* layer, Vector2 size) {
    return scenekit::MakeImage(layer, "Panel", "ui/panel.svg", Box::Centered({0, 0}, size));
}

// Coins on the left, help and settings on the right; gives the help button (hidden until a
// scene has pages).
engine::Button* BuildTopBar(GameObject* canvas) {
    // Pinned by its top left corner, the plate reaches from 32 to 136 units below the top edge,
    // inside the 160 of kTopBar.
    engine::Image* plate = scenekit::MakeImage(canvas, "CoinCounter", "ui/counter_plate.svg",
                                               Box::Anchored({0, 1}, {kEdge, -kEdge}, {320, 104}));
    scenekit::MakeImage(plate->gameObject(), "CoinIcon", "ui/coin.svg",
                        Box::Centered({-105, 2}, {84, 84}));
    // The count is a bare Label instead of one from MakeLabel, which would attach a
    // GlyphLocalization for a text that is a number and has no key.
    GameObject* coinText =
        scenekit::MakeRect(plate->gameObject(), "CoinCount", Box::Centered({40, 0}, {190, 80}));
    auto* coinLabel = coinText->AddComponent<engine::Label>();
    coinLabel->fontSize = 54.0f;
    coinLabel->bold = true;
    coinLabel->alignment = engine::TextAlignment::Center;
    coinLabel->SetColor(Color::FromRgb(kInk));
    coinLabel->SetText("0");
    coinText->AddComponent<CoinCountPanel>()->glyphText = coinLabel;

    GameObject* panelObject = scenekit::MakeRect(canvas, "MainPanel", Box::Stretch());
    auto* mainPanel = panelObject->AddComponent<MainPanel>();
    // Raised by 8 because the picture is 134 tall: it spans 24 to 158 units below the top edge and
    // so still fits the band of 160.
    engine::Button* settingsButton =
        IconButton(panelObject, "SettingsButton", "ui/gear.svg",
                   Box::Anchored({1, 1}, {-kEdge, -kEdge + 8}, {128, 134}));
    settingsButton->gameObject()->SetActive(false);
    mainPanel->settingsButton = settingsButton;
    // Shifted left by 144, the settings button's width of 128 plus a gap of 16. A change to that
    // width has to be repeated here.
    engine::Button* helpButton =
        IconButton(panelObject, "HelpButton", "ui/help.svg",
                   Box::Anchored({1, 1}, {-kEdge - 144, -kEdge + 8}, {128, 134}));
    helpButton->gameObject()->SetActive(false);
    return helpButton;
}

// The win and the loss popup share one layout: a ribbon and a title over an icon with the
// score beside it.
struct ResultLook {
    const char* layer;
    const char* ribbon;
    const char* titleName;
    // A localisation key, unlike titleName, which only names the object that shows the text.
    const char* titleKey;
    float titleSize;
    const char* iconName;
};

// Handed back through a reference, so that the caller can put its own buttons on the panel and,
// for the loss popup, keep hold of the icon.
struct ResultParts {
    GameObject* panel = nullptr;
    engine::Image* icon = nullptr;
};

// Works for a popup component that has a scoreText field taking a Label. The veil object carries
// the component, so the popup's own object is the whole layer and not just the panel.
template <class ResultPopupT>
ResultPopupT* BuildResultPopup(GameObject* canvas, const ResultLook& look, ResultParts& parts) {
    GameObject* layer = MakeLayer(canvas, look.layer);
    layer->AddComponent<engine::CanvasGroup>();
    auto* popup = layer->AddComponent<ResultPopupT>();
    parts.panel = Panel(layer, {1000, 800})->gameObject();
    scenekit::MakeImage(parts.panel, "Ribbon", look.ribbon, Box::Centered({0, 330}, {600, 170}));
    scenekit::MakeLabel(parts.panel, look.titleName, look.titleKey,
                        Box::Centered({0, 160}, {900, 110}), Style(look.titleSize, true));
    parts.icon = scenekit::MakeImage(parts.panel, look.iconName, "ui/coin.svg",
                                     Box::Centered({-170, 10}, {110, 110}));
    // The score is a number, so it too gets a bare Label without a localisation key. It starts
    // with no text; the popup writes to it through scoreText.
    GameObject* score =
        scenekit::MakeRect(parts.panel, "Score", Box::Centered({60, 10}, {360, 110}));
    auto* scoreLabel = score->AddComponent<engine::Label>();
    scoreLabel->fontSize = 80.0f;
    scoreLabel->bold = true;
    scoreLabel->alignment = engine::TextAlignment::Left;
    scoreLabel->SetColor(Color::FromRgb(kInk));
    popup->scoreText = scoreLabel;
    return popup;
}

WinPopup* BuildWinPopup(GameObject* canvas) {
    ResultParts parts;
    auto* win = BuildResultPopup<WinPopup>(
        canvas, {"WinPopup", "ui/ribbon_win.svg", "WinTitle", "win_title", 84.0f, "Coin"}, parts);
    // The click goes straight to the popup's own method, whereas the loss popup's buttons call the
    // controller themselves.
    TextButton(parts.panel, "WinNextButton", "button_next", {0, -230})
        ->onClick.Add(win, &WinPopup::OnClickNextButton);
    return win;
}

// Its buttons hide it before the controller leaves the scene.
LossPopup* BuildLossPopup(GameObject* canvas) {
    ResultParts parts;
    auto* loss = BuildResultPopup<LossPopup>(
        canvas, {"LossPopup", "ui/ribbon_loss.svg", "LossTitle", "loss_title", 80.0f, "ScoreIcon"},
        parts);
    loss->scoreIcon = parts.icon;
    // The icon's box is square, 110 by 110. Keeping the aspect stops a sprite of another shape
    // from being stretched when it takes the coin's place.
    loss->scoreIcon->preserveAspect = true;
    loss->coinSprite = engine::Sprite::Load("ui/coin.svg");
    GameObject* lossPanel = parts.panel;
    // The click handlers keep an engine::Ref and test it before use, so they do not rely on the
    // popup still being there when a button is pressed.
    engine::Ref<LossPopup> lossRef = loss;
    TextButton(lossPanel, "LossAgainButton", "button_again", {-240, -230})->onClick.Add([lossRef] {
        if (lossRef)
            lossRef->Hide();
        // The controller is looked up at the moment of the click, not while building. If there is
        // none, the popup is still hidden and nothing else happens.
        if (MainController* controller = MainController::Instance())
            controller->OnAgainClickButton();
    });
    TextButton(lossPanel, "LossExitButton", "button_to_map", {240, -230})->onClick.Add([lossRef] {
        if (lossRef)
            lossRef->Hide();
        if (MainController* controller = MainController::Instance())
            controller->OnExitClickButton();
    });
    return loss;
}

// Active at start so that it sets itself up, then hides. Its help, exit and close buttons come
// with AddSettingsButtons, once the help popup exists.
SettingsPopup* BuildSettingsPopup(GameObject* canvas, GameObject*& settingsPanel) {
    GameObject* settingsLayer = MakeLayer(canvas, "SettingsPopup");
    auto* settings = settingsLayer->AddComponent<SettingsPopup>();
    // Passed back through the reference parameter, because AddSettingsButtons needs this panel
    // later.
    settingsPanel = Panel(settingsLayer, {1000, 800})->gameObject();
    scenekit::MakeLabel(settingsPanel, "SettingsTitle", "settings_title",
                        Box::Centered({0, 310}, {800, 100}), Style(72.0f, true));
    // Each row's label and control share the same y, so moving a row means changing both calls.
    const auto rowLabel = [&](const char* name, const char* key, float y) {
        scenekit::MakeLabel(settingsPanel, name, key, Box::Centered({-230, y}, {420, 90}),
                            Style(54.0f, false, kInk, engine::TextAlignment::Left));
    };
    // Rows a fingertip apart, so the switches' tap areas keep off each other.
    rowLabel("MusicLabel", "settings_music", 180);
    settings->toggleMusic = MakeSwitch(settingsPanel, "MusicSwitch", {260, 180});
    rowLabel("SoundLabel", "settings_sound", 50);
    // The rows are 130 units apart and a switch's tap area is 124 tall, which leaves 6 units
    // between neighbours. The language field, also 124 tall, keeps the same distance.
    settings->toggleSound = MakeSwitch(settingsPanel, "SoundSwitch", {260, 50});
    rowLabel("LanguageLabel", "settings_language", -80);

    // The field is 400 wide, so its right edge is 200 from its centre. The caption ends at x = 130
    // and the arrow starts at 132, so a long language name does not run under the arrow while it
    // stays inside its box.
    engine::Dropdown* dropdown =
        scenekit::MakeLanguageDropdown(settingsPanel, "SettingsLanguageDropdown", "ui/dropdown.svg",
                                       {200, -80}, 400, Box::Centered({-30, 0}, {320, 90}), 46.0f);
    GameObject* field = dropdown->gameObject();
    engine::Image* arrow =
        scenekit::MakeImage(field, "Arrow", "ui/arrow.svg", Box::Centered({160, 0}, {56, 56}));
    field->AddComponent<ArrowDropdown>()->arrow = arrow->gameObject();
    // Attached after MakeLanguageDropdown has filled the list, so filling it cannot reach
    // SettingsPopup as a change of language.
    dropdown->onValueChanged.Add(settings, &SettingsPopup::OnChangeLanguage);
    settings->dropdown = dropdown;
    return settings;
}

// Above the settings that can open it.
HelpPopup* BuildHelpPopup(GameObject* canvas) {
    GameObject* helpLayer = MakeLayer(canvas, "HelpPopup");
    helpLayer->AddComponent<engine::CanvasGroup>();
    auto* help = helpLayer->AddComponent<HelpPopup>();
    GameObject* helpPanel = Panel(helpLayer, {1000, 800})->gameObject();
    // The key is empty at first, but MakeLabel attaches a GlyphLocalization all the same. The
    // popup gets that component, through which the title's key can change from page to page.
    engine::Label* helpTitle = scenekit::MakeLabel(
        helpPanel, "HelpTitle", "", Box::Centered({0, -280}, {840, 124}), Style(46.0f, true));
    help->glyphLocalization = helpTitle->gameObject()->GetComponent<GlyphLocalization>();
    // Built without a sprite, since the pictures come with the help pages. Keeping the aspect lets
    // pages of different shapes share the 800 by 450 box.
    help->image = scenekit::MakeImage(helpPanel, "Picture", "", Box::Centered({0, 70}, {800, 450}));
    help->image->preserveAspect = true;
    // The two page buttons get no click handler here; the popup only receives pointers to them.
    help->previousButton = IconButton(helpPanel, "HelpPreviousButton", "ui/previous.svg",
                                      Box::Centered({-440, 70}, {100, 100}));
    help->nextButton = IconButton(helpPanel, "HelpNextButton", "ui/next.svg",
                                  Box::Centered({440, 70}, {100, 100}));
    // Centred 50 units in from both edges, the 100 by 100 button fills the panel's top right
    // corner exactly. Its tap area of 124 reaches 12 units beyond the panel.
    IconButton(helpPanel, "HelpCloseButton", "ui/close.svg", Box::Centered({450, 350}, {100, 100}))
        ->onClick.Add(help, &HelpPopup::Hide);
    return help;
}

void AddSettingsButtons(GameObject* settingsPanel, SettingsPopup* settings, HelpPopup* help) {
    engine::Ref<HelpPopup> helpRef = help;
    // A lambda is needed because OnClickHelpButton takes the help popup as an argument, which a
    // click does not supply.
    TextButton(settingsPanel, "SettingsHelpButton", "settings_help", {-240, -220})
        ->onClick.Add([settings = engine::Ref<SettingsPopup>(settings), helpRef] {
            if (settings)
                settings->OnClickHelpButton(helpRef.Get());
        });
    engine::Button* exitButton =
        TextButton(settingsPanel, "SettingsExitButton", "button_to_map", {240, -220});
    // The Exit component sits on the button's own object and is told which popup it belongs to
    // before the click is connected.
    auto* exit = exitButton->gameObject()->AddComponent<Exit>();
    exit->popup = settings;
    exitButton->onClick.Add(exit, &Exit::OnClickExitButton);
    IconButton(settingsPanel, "SettingsCloseButton", "ui/close.svg",
               Box::Centered({450, 350}, {100, 100}))
        ->onClick.Add(settings, &SettingsPopup::Hide);
}

}  // namespace

// The persistent object becomes the canvas's parent. The order of the calls below matters, both
// for the pointers they pass on and for which popup lies over which.
PersistentUi BuildPersistentUi(GameObject* persistent) {
    PersistentUi ui;
    // The canvas is set up by hand with the same scaling as scenekit::MakeCanvas, because that
    // function takes no parent. Keep the two alike, or the persistent interface would scale
    // differently from the scenes' own.
    GameObject* canvas = GameObject::Create("PersistentCanvas", persistent);
    auto* canvasComponent = canvas->AddComponent<engine::Canvas>();
    canvasComponent->sortingOrder = kCanvasOrder;
    canvasComponent->scaleMode = engine::Canvas::ScaleMode::Expand;
    canvasComponent->turnReferenceUpright = true;
    ui.uiController = canvas->AddComponent<UIController>();

    engine::Button* helpButton = BuildTopBar(canvas);
    ui.helpButton = helpButton->gameObject();
    WinPopup* win = BuildWinPopup(canvas);
    ui.winPopup = win;
    LossPopup* loss = BuildLossPopup(canvas);
    ui.lossPopup = loss;
    // Filled by BuildSettingsPopup and used by AddSettingsButtons, with the building of the help
    // popup in between.
    GameObject* settingsPanel = nullptr;
    SettingsPopup* settings = BuildSettingsPopup(canvas, settingsPanel);
    HelpPopup* help = BuildHelpPopup(canvas);
    ui.helpPopup = help;
    // Wired here and not in BuildTopBar, which runs before the help popup exists.
    helpButton->onClick.Add(help, &HelpPopup::Show);
    AddSettingsButtons(settingsPanel, settings, help);

    ui.uiController->settingsPopup = settings;
    ui.uiController->winPopup = win;
    ui.uiController->lossPopup = loss;
    // Stacking order, the lowest first: a result under the settings, the help over both.
    ui.uiController->RegisterPopup(win);
    // This order matches the order in which the popups were built on the canvas. A new popup needs
    // the same place in both.
    ui.uiController->RegisterPopup(loss);
    ui.uiController->RegisterPopup(settings);
    ui.uiController->RegisterPopup(help);
    ui.helpPopupConfigs = HelpPopupConfig::LoadAll();
    // The map's pages until the controller hands over those of each scene it loads.
    for (const HelpPopupConfig* config : ui.helpPopupConfigs) {
        // If several configurations name the map, the last one wins. If none does, the popup keeps
        // the page list it was created with.
        if (config->NameScene() == SceneNames::MAP)
            help->infoList = config->HelpInformation();
    }
    return ui;
}
