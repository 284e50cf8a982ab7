/*
 * Turns short descriptions into wired engine objects for the scene builders. A Box says where a
 * rectangle goes, MakeRect applies it to a new object, and MakeImage, MakeLabel and MakeButton add
 * their components on top of that, so a change in MakeRect reaches all of them. The world side has
 * cameras and covering backgrounds, and two makers look up the scene's music and next scene in the
 * flow table. MakeTransition builds the curtain and reads a static flag of SceneTransition to
 * decide whether it starts closed.
 */
#include "scenes/SceneKit.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "popups/CameraScreenResolution.h"
#include "popups/GlyphLocalization.h"
#include "popups/OrientationLayout.h"
#include "popups/Scaler.h"
#include "shell/NextLoadingScene.h"
#include "shell/SceneNames.h"
#include "shell/SceneTransition.h"
#include "sound/GameSounds.h"
#include "sound/MusicBackground.h"

namespace scenekit {

// The anchors and pivot keep their defaults of 0.5, so the position runs from the parent's centre
// to the box's own centre, with y growing upwards.
Box Box::Centered(engine::Vector2 position, engine::Vector2 size) {
    Box box;
    box.position = position;
    box.size = size;
    return box;
}

// The pivot equals the anchor, so matching points are measured against each other. With anchor {1,
// 1} and position {-32, -24}, the box's top right corner lies 32 left of and 24 below the
// parent's.
Box Box::Anchored(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    Box b;
    b.anchorMin = b.anchorMax = anchor;
    b.pivot = anchor;
    b.position = position;
    b.size = size;
    return b;
}

// With the anchors on opposite corners, size is the difference from the parent's size: zero fills
// it, and a negative value leaves a margin.
Box Box::Stretch() {
    Box box;
    box.anchorMin = {0.0f, 0.0f};
    box.anchorMax = {1.0f, 1.0f};
    box.size = {0.0f, 0.0f};
    return box;
}

Box Box::Cover() {
    Box box = Stretch();
    box.underCutOuts = true;
    return box;
}

engine::GameObject* MakeCamera(engine::Color background) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->backgroundColor = background;
    return go;
}

// The default play area is given as its lower corner and its size: it runs from -8 to 8 across and
// from -4.6 to 4.6 upwards, centred on the origin.
engine::GameObject* MakeFittedCamera(engine::Color background, engine::Rect playArea) {
    engine::GameObject* go = MakeCamera(background);
    go->GetComponent<engine::Camera>()->SetOrthographicSize(5.0f);
    auto* fit = go->AddComponent<CameraScreenResolution>();
    fit->mode = CameraScreenResolution::Mode::FitPlayArea;
    fit->playArea = playArea;
    return go;
}

// Gives null for a camera from plain MakeCamera, which has no fitter.
CameraScreenResolution* FitterOf(engine::GameObject* camera) {
    return camera->GetComponent<CameraScreenResolution>();
}

engine::GameObject* MakeBackground(const std::string& art, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* picture = go->AddComponent<engine::SpriteRenderer>();
    picture->SetSprite(engine::Sprite::Load(art));
    picture->SetSortingLayerName("Background");
    CoverTheView(go);
    return go;
}

// Every call adds another Scaler. MakeBackground already calls this, so take the existing
// component from its object instead of calling again.
Scaler* CoverTheView(engine::GameObject* picture) {
    auto* scaler = picture->AddComponent<Scaler>();
    scaler->mode = Scaler::Mode::Cover;
    return scaler;
}

engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->scaleMode = engine::Canvas::ScaleMode::Expand;
    canvas->turnReferenceUpright = true;
    return go;
}

// Finding the component before adding one keeps a single layout per canvas, shared by all the
// PlaceByShape calls on it.
OrientationLayout* LayoutOf(engine::GameObject* canvas) {
    if (auto* layout = canvas->GetComponent<OrientationLayout>())
        return layout;
    return canvas->AddComponent<OrientationLayout>();
}

// The object needs a RectTransform, as those from MakeRect have. Placement() leaves out
// underCutOuts, so that flag stays as MakeRect set it, whatever the two boxes say.
void PlaceByShape(engine::GameObject* canvas, engine::GameObject* go, const Box& sideways,
                  const Box& upright) {
    LayoutOf(canvas)->Add(go->GetComponent<engine::RectTransform>(), sideways.Placement(),
                          upright.Placement());
}

engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, const Box& box) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchors(box.anchorMin, box.anchorMax);
    rect->SetPivot(box.pivot);
    rect->SetSizeDelta(box.size);
    rect->SetIgnoresSafeArea(box.underCutOuts);
    // Set after the anchors and the pivot, because the position is measured from the one to the
    // other.
    rect->SetAnchoredPosition(box.position);
    return go;
}

engine::Image* MakeImage(engine::GameObject* parent, const std::string& name,
                         const std::string& sprite, const Box& box, engine::Color color) {
    engine::GameObject* go = MakeRect(parent, name, box);
    auto* image = go->AddComponent<engine::Image>();
    if (!sprite.empty()) {
        image->SetSprite(engine::Sprite::Load(sprite));
    }
    image->SetColor(color);
    // Pictures let taps through unless the caller turns this on again, as the buttons, fields and
    // veils do. Otherwise a decoration lying over a control could swallow its taps.
    image->raycastTarget = false;
    return image;
}

TextStyle ButtonCaption(float fontSize) {
    TextStyle s;
    s.fontSize = fontSize;
    s.bold = true;
    s.color = engine::Color::White();
    return s;
}

// No text is written here: the label only gets its key, and GlyphLocalization supplies the words.
// For numbers, add a Label to a MakeRect object instead.
engine::Label* MakeLabel(engine::GameObject* parent, const std::string& name,
                         const std::string& key, const Box& box, const TextStyle& style) {
    engine::GameObject* go = MakeRect(parent, name, box);
    auto* label = go->AddComponent<engine::Label>();
    label->fontSize = style.fontSize;
    label->bold = style.bold;
    label->alignment = style.alignment;
    label->SetColor(style.color);
    auto* localized = go->AddComponent<GlyphLocalization>();
    localized->LocalizationKey = key;
    return label;
}

// Adds an unseen child when either side is below kMinTouch, and grows only the short side. A 100
// by 100 icon gets 124 by 124, a 180 by 80 switch gets 180 by 124, and a 440 by 124 button gets
// none. The control must already have its RectTransform and its final size.
void GrowTapArea(engine::GameObject* control) {
    const auto* rect = control->GetComponent<engine::RectTransform>();
    // This is the drawn size only while both anchors coincide. For a stretched control it is the
    // difference from the parent, often zero, and comparing that with kMinTouch would add a
    // needless patch in the middle.
    const engine::Vector2 drawn = rect->sizeDelta();
    // A control stretched with its parent is as large as the parent makes it.
    if (rect->anchorMin() != rect->anchorMax() || (drawn.x >= kMinTouch && drawn.y >= kMinTouch))
        return;
    // An unseen picture that catches the pointer for the control it lies in.
    engine::Image* pad = MakeImage(
        control, control->Name() + " TapArea", "",
        Box::Centered({0, 0}, {std::max(drawn.x, kMinTouch), std::max(drawn.y, kMinTouch)}),
        engine::Color{1, 1, 1, 0});
    pad->raycastTarget = true;
}

engine::Button* MakeButton(engine::GameObject* parent, const std::string& name,
                           const std::string& sprite, const std::string& key, const Box& box,
                           const TextStyle& style) {
    engine::Image* image = MakeImage(parent, name, sprite, box);
    // The button's own picture has to catch the pointer, which MakeImage switched off.
    image->raycastTarget = true;
    engine::GameObject* go = image->gameObject();
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    if (!key.empty()) {
        // The caption keeps off the button's rim and shadow.
        Box inner = Box::Stretch();
        // Twice the padding, because the size difference is shared by both sides. This gives -44
        // and -28, so a 440 by 124 button leaves its caption 396 by 96.
        inner.size = {-2 * kCaptionPadding.x, -2 * kCaptionPadding.y};
        MakeLabel(go, name + " Label", key, inner, style);
    }
    GrowTapArea(go);
    return button;
}

MusicBackground* MakeMusic() {
    engine::GameObject* go = engine::GameObject::Create("MusicBackground");
    auto* music = go->AddComponent<MusicBackground>();
    const engine::Scene* scene = engine::SceneManager::TargetScene();
    // With no target scene, or no row for its name, the clip stays unset, but the component is
    // still made and returned.
    if (const SceneNames::Flow* row = scene ? SceneNames::Find(scene->Name()) : nullptr)
        music->musicClip = GameSounds::Clip(row->music);
    return music;
}

namespace {

// The curtain's colour; its opacity is what the transition animates.
constexpr unsigned kCurtain = 0x2B2140;

// Both keys have the same colour and differ only in opacity. Equal values give a clip that holds
// still, which the "Idle" and "Closed" states use.
engine::AnimationClip Fade(float from, float to) {
    engine::Color a = engine::Color::FromRgb(kCurtain);
    engine::Color b = a;
    a.a = from;
    b.a = to;
    engine::AnimationClip clip;
    clip.length = kTransitionSeconds;
    clip.color = {{0.0f, a, engine::Ease::InOutQuad}, {kTransitionSeconds, b}};
    return clip;
}

}  // namespace

engine::Dropdown* MakeLanguageDropdown(engine::GameObject* parent, const std::string& name,
                                       const std::string& sprite, engine::Vector2 position,
                                       float width, const Box& caption, float fontSize) {
    // The field is kMinTouch tall from the start, so it needs no GrowTapArea as long as the width
    // is at least that too.
    engine::Image* field =
        MakeImage(parent, name, sprite, Box::Centered(position, {width, kMinTouch}));
    field->raycastTarget = true;
    auto* dropdown = field->gameObject()->AddComponent<engine::Dropdown>();
    dropdown->targetGraphic = field;
    // A bare Label: each language is named in its own words, so the caption must not be translated
    // with the rest.
    auto* captionLabel =
        MakeRect(field->gameObject(), "Caption", caption)->AddComponent<engine::Label>();
    captionLabel->fontSize = fontSize;
    captionLabel->alignment = engine::TextAlignment::Center;
    captionLabel->SetColor(engine::Color::FromRgb(kInk));
    dropdown->captionText = captionLabel;
    std::vector<engine::Dropdown::OptionData> options;
    // The options keep the order of LanguageNames(), so a chosen index counts in that list.
    for (const std::string& language : Localization::LanguageNames())
        options.push_back({language});
    dropdown->SetOptions(std::move(options));
    return dropdown;
}

NextLoadingScene* MakeNextLoadingScene(const char* scene) {
    auto* next = engine::GameObject::Create("NextLoadingScene")->AddComponent<NextLoadingScene>();
    const SceneNames::Flow* row = scene != nullptr ? SceneNames::Find(scene) : nullptr;
    // The name of the next scene stays at its default when `scene` is null, has no row, or its row
    // names no next scene.
    if (row != nullptr && row->next != nullptr)
        next->nameNextScene = row->next;
    return next;
}

SceneTransition* MakeTransition() {
    // Above every other canvas, so the curtain covers the popups too.
    engine::GameObject* canvas = MakeCanvas("TransitionCanvas", 1000);
    engine::GameObject* go = MakeRect(canvas, "SceneTransition", Box::Cover());
    auto* curtain = go->AddComponent<engine::Image>();
    // A scene let in by a closing animation is drawn once before its transition starts the
    // opening: it arrives behind the closed curtain, or the player would glimpse it uncovered.
    const bool arrivesClosed = SceneTransition::shouldPlayOpeningAnimation;
    engine::Color start = engine::Color::FromRgb(kCurtain);
    start.a = arrivesClosed ? 1.0f : 0.0f;
    curtain->SetColor(start);
    auto* group = go->AddComponent<engine::CanvasGroup>();
    // Blocking follows the starting opacity: a closed curtain keeps taps out from the first frame,
    // and an open one lets them through.
    group->SetBlocksRaycasts(arrivesClosed);

    auto* animator = go->AddComponent<engine::Animator>();
    engine::AnimationClip idle = Fade(0.0f, 0.0f);
    idle.loop = true;
    animator->AddState("Idle", idle);
    animator->AddState("Closing", Fade(0.0f, 1.0f));
    animator->AddState("Opening", Fade(1.0f, 0.0f));
    // Arrived closed, the curtain stays so until the transition opens it (once the pictures
    // behind it are made).
    engine::AnimationClip closed = Fade(1.0f, 1.0f);
    closed.loop = true;
    animator->AddState("Closed", closed);
    if (arrivesClosed)
        animator->SetDefaultState("Closed");
    // Both animations can start from any state, so "Opening" works from "Closed" as well as after
    // "Closing".
    animator->AddTransition(engine::Animator::kAnyState, "Closing", "sceneClosing");
    animator->AddTransition(engine::Animator::kAnyState, "Opening", "sceneOpening");
    // Only "Opening" returns to "Idle". "Closing" has no exit, because "Idle" would make the
    // curtain clear again before the next scene is in.
    animator->AddExitTransition("Opening", "Idle");
    // While any of the curtain shows, it also keeps taps from the scene behind it.
    animator->SetColorTarget([](engine::GameObject& target, engine::Color color) {
        if (auto* image = target.GetComponent<engine::Image>()) {
            image->SetColor(color);
        }
        // Blocking is derived from the animated opacity, so no separate switch has to be kept in
        // step. The small threshold counts a nearly zero opacity as fully open.
        if (auto* fader = target.GetComponent<engine::CanvasGroup>()) {
            fader->SetBlocksRaycasts(color.a > 0.001f);
        }
    });

    auto* transition = go->AddComponent<SceneTransition>();
    // The event falls at the very end of the closing clip, whose length is the same constant, so
    // the transition hears of it once the screen is covered. "Opening" has no such event.
    animator->AddEvent("Closing", kTransitionSeconds, transition,
                       &SceneTransition::OnAnimationOver);
    return transition;
}

}  // namespace scenekit
