/*
 * Builds a small scene wholly in code and registers the builder under a fixed name, so its objects
 * appear when that name is loaded. Two local helpers place the interface objects; the builder
 * makes the controls first and then hands them to a controller component. The controller
 * subscribes to their events when it starts and unsubscribes when it is destroyed; in between,
 * each event arrives as a callback that writes to the log, and a button click also refreshes the
 * counter. The emblem is independent of all this: its own component runs the tween and keeps the
 * tap count.
 */
#include "app/DemoScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/TapArea.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

#ifndef TOVREL_DEMO_ART_DIR
#define TOVREL_DEMO_ART_DIR "app/art"
#endif

namespace app {

using namespace engine;

namespace {

// Both languages in one label, with the letters a Tatar text needs beyond Russian.
constexpr const char* kGreeting =
    "<b>Привет!</b> Это демонстрация движка.\n"
    "<i>Сәлам, дуслар!</i> <color=#FFD166>Әнием өйдә, үзәк урамда, җыр яңгырый, һава яхшы.</color>";

// Both anchors are the same point, so the rectangle does not stretch with its parent: `size` is
// its whole size and `position` its offset from that point. The greeting's anchor {0.5, 1} with y
// -190 hangs it from the middle of the top edge.
GameObject* UiObject(const char* name, GameObject* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return go;
}

// A child label that fills its parent's rectangle.
Label* FillLabel(GameObject* parent, const char* name, std::string text, float fontSize) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta make the rectangle follow the parent's
    // size, so callers size only the parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* label = go->AddComponent<Label>();
    label->SetText(std::move(text));
    label->fontSize = fontSize;
    label->alignment = TextAlignment::Center;
    return label;
}

}  // namespace

// Only the function is handed over here; the returned name is what the caller passes on to load
// the scene.
const char* RegisterDemoScene() {
    SceneManager::AddToBuild(kDemoSceneName, BuildDemoScene);
    return kDemoSceneName;
}

void BuildDemoScene(Scene& /*scene*/) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(5.0f);
    camera->backgroundColor = Color::FromRgb(0x1E2A38);

    GameObject* emblem = GameObject::Create("Emblem");
    emblem->SetPosition({-4.5f, -0.8f, 0});
    auto* sprite = emblem->AddComponent<SpriteRenderer>();
    sprite->SetSprite(
        Sprite::Create(std::string(TOVREL_DEMO_ART_DIR) + "/demo-emblem.svg", {3, 3}));
    // The same 3 by 3 as the sprite, so the picture and the area that takes taps agree; change
    // both together.
    emblem->AddComponent<TapArea>()->size = {3, 3};
    emblem->AddComponent<DemoPulse>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();

    GameObject* greeting = UiObject("Greeting", canvasObject, {0.5f, 1.0f}, {0, -190}, {1760, 300});
    auto* greetingLabel = greeting->AddComponent<Label>();
    greetingLabel->SetText(kGreeting);
    greetingLabel->fontSize = 54;
    greetingLabel->alignment = TextAlignment::Top;

    GameObject* buttonObject =
        UiObject("DemoButton", canvasObject, {0.5f, 0.5f}, {350, 40}, {460, 120});
    buttonObject->AddComponent<Image>()->SetColor(Color::FromRgb(0x3A86FF));
    auto* button = buttonObject->AddComponent<Button>();
    FillLabel(buttonObject, "Text", "Нажми · Бас", 46)->bold = true;

    GameObject* counterObject =
        UiObject("ClickCount", canvasObject, {0.5f, 0.5f}, {350, -70}, {460, 70});
    // Left empty here: the controller writes the first text when it starts.
    Label* counter = FillLabel(counterObject, "Text", "", 40);

    GameObject* toggleObject =
        UiObject("DemoToggle", canvasObject, {0.5f, 0.5f}, {160, -230}, {90, 90});
    toggleObject->AddComponent<Image>()->SetColor(Color::FromRgb(0xF1F1F1));
    auto* toggle = toggleObject->AddComponent<Toggle>();
    GameObject* check = UiObject("Checkmark", toggleObject, {0.5f, 0.5f}, {0, 0}, {60, 60});
    auto* checkImage = check->AddComponent<Image>();
    checkImage->SetColor(Color::FromRgb(0x2A9D8F));
    // The mark lies over the middle of the toggle, 60 of its 90 units across; it must not take the
    // taps meant for the toggle beneath.
    checkImage->raycastTarget = false;
    toggle->graphic = checkImage;
    // A child anchored to the toggle's right edge, so the caption moves along with it.
    GameObject* toggleCaption =
        UiObject("Caption", toggleObject, {1.0f, 0.5f}, {160, 0}, {280, 80});
    Label* caption = FillLabel(toggleCaption, "Text", "Звук / Тавыш", 36);
    caption->alignment = TextAlignment::Left;

    GameObject* dropdownObject =
        UiObject("DemoDropdown", canvasObject, {0.5f, 0.5f}, {720, -230}, {360, 90});
    dropdownObject->AddComponent<Image>()->SetColor(Color::FromRgb(0xE9C46A));
    auto* dropdown = dropdownObject->AddComponent<Dropdown>();
    Label* shown = FillLabel(dropdownObject, "Label", "", 40);
    shown->SetColor(Color::FromRgb(0x1E2A38));
    dropdown->captionText = shown;
    // The order matters: the log reports a choice by its index, not by its text.
    dropdown->AddOptions({"Русский", "Татарча"});

    // The references are filled in after the component is added, so this relies on Start running
    // later; run any earlier, it would find them empty and subscribe to nothing.
    auto* controller = canvasObject->AddComponent<DemoController>();
    controller->button = button;
    controller->counter = counter;
    controller->toggle = toggle;
    controller->dropdown = dropdown;
}

// --- DemoPulse ---

void DemoPulse::Start() {
    // -1 loops without end and Yoyo plays every second pass backwards: with the default period of
    // 0.8 a full breath takes 1.6 seconds. The period is read once, here, so changing it later
    // does not alter a running tween.
    tween_ = Tween::Scale(gameObject(), 1.15f, period)
                 .SetEase(Ease::InOutSine)
                 .SetLoops(-1, LoopType::Yoyo);
}

void DemoPulse::OnDestroy() {
    // An endless tween does not finish by itself, so it is stopped before the object it scales
    // goes away.
    tween_.Kill();
}

void DemoPulse::OnPointerClick(const PointerEventData& /*event*/) {
    ++taps_;
    Log::Info("Demo: emblem tapped (" + std::to_string(taps_) + ")");
}

void DemoPulse::Describe(StateWriter& out) const {
    out.Field("taps", taps_);
    out.Field("tweenPlaying", tween_.IsPlaying());
}

// --- DemoController ---

void DemoController::Start() {
    // An empty reference is skipped, so the controller also works with some of the controls unset.
    if (button)
        button->onClick.Add(this, &DemoController::OnButtonClick);
    if (toggle)
        toggle->onValueChanged.Add(this, &DemoController::OnToggleChanged);
    if (dropdown)
        dropdown->onValueChanged.Add(this, &DemoController::OnDropdownChanged);
    // Shows the count of 0 before any click has happened.
    ShowClicks();
}

void DemoController::OnDestroy() {
    // Each Remove mirrors an Add in Start with the same object and method; a subscription left
    // behind would call into a destroyed controller.
    if (button)
        button->onClick.Remove(this, &DemoController::OnButtonClick);
    if (toggle)
        toggle->onValueChanged.Remove(this, &DemoController::OnToggleChanged);
    if (dropdown)
        dropdown->onValueChanged.Remove(this, &DemoController::OnDropdownChanged);
}

// A reference field added to the class must be listed here too, or it keeps pointing at the object
// it had before the remapping.
void DemoController::RemapReferences(const ObjectMap& map) {
    map.Remap(button);
    map.Remap(counter);
    map.Remap(toggle);
    map.Remap(dropdown);
}

void DemoController::OnButtonClick() {
    // Counted first, so the label and the log both show the new number: 1 for the first click.
    ++clicks_;
    ShowClicks();
    Log::Info("Demo: button clicked (" + std::to_string(clicks_) + ")");
}

void DemoController::OnToggleChanged(bool on) {
    Log::Info(std::string("Demo: toggle ") + (on ? "on" : "off"));
}

void DemoController::OnDropdownChanged(int value) {
    Log::Info("Demo: dropdown " + std::to_string(value));
}

void DemoController::ShowClicks() {
    if (counter)
        counter->SetText("Нажатий: " + std::to_string(clicks_));
}

void DemoController::Describe(StateWriter& out) const {
    out.Field("clicks", clicks_);
    out.Field("toggle", toggle ? toggle->isOn() : false);
    // -1 tells a missing dropdown from the first option, while a missing toggle reads the same as
    // one that is off.
    out.Field("dropdown", dropdown ? dropdown->value() : -1);
}

}  // namespace app
