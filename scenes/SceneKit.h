#pragma once
// Small building blocks the scene builders share: a camera, a screen canvas, rectangles,
// pictures, localised labels, buttons, the scene's music and its transition curtain. Each
// returns the object or component it made, so a builder can go on wiring fields.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Image;
}  // namespace engine

class NextLoadingScene;
class SceneTransition;
class MusicBackground;
class CameraScreenResolution;
class Scaler;
class OrientationLayout;

namespace scenekit {

/// Placement of a UI rectangle inside its parent (canvas units of a 1920x1080 canvas).
struct Box {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 position{0.0f, 0.0f};
    engine::Vector2 size{100.0f, 100.0f};
    engine::Vector2 pivot{0.5f, 0.5f};
    /// Placed on a canvas, measured from the screen's edges rather than from its safe area.
    bool underCutOuts = false;

    /// A fixed size at `position` from the parent's centre.
    static Box Centered(engine::Vector2 position, engine::Vector2 size);
    /// The whole parent rectangle (on a canvas: its safe area, clear of notches and corners).
    static Box Stretch();
    /// The whole screen, cut-outs included: for backgrounds, veils and curtains.
    static Box Cover();
    /// Pinned to a point of the parent (0..1 on each axis; a corner, an edge's middle), with
    /// its own pivot there too, at `position` from it.
    static Box Anchored(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);

    engine::RectPlacement Placement() const {
        return {anchorMin, anchorMax, position, size, pivot};
    }
};

/// Distance of the interface from the edges of the screen's safe area (canvas units), clear of
/// rounded corners.
inline constexpr float kSafeMargin = 32.0f;
/// The game's ink: text and line colour on every scene (0xRRGGBB).
inline constexpr unsigned kInk = 0x2B2140;
/// Height of the band the persistent top bar (coins, help, settings) takes at the top.
inline constexpr float kTopBar = 160.0f;

/// The scene's orthographic camera, tagged "MainCamera".
engine::GameObject* MakeCamera(engine::Color background);
/// The main camera of a scene with a world: it shows `playArea` whole and as large as the screen
/// allows, inside what the interface leaves (set the fitter's insets and canvas).
engine::GameObject* MakeFittedCamera(engine::Color background,
                                     engine::Rect playArea = {-8.0f, -4.6f, 16.0f, 9.2f});
CameraScreenResolution* FitterOf(engine::GameObject* camera);
/// A picture behind everything, scaled so that it covers the whole screen.
engine::GameObject* MakeBackground(const std::string& art, const std::string& name = "Background");
/// Keeps a world picture covering the camera's whole view (its scaler, to set the pin on).
Scaler* CoverTheView(engine::GameObject* picture);
/// A screen canvas on which a 1920x1080 reference fits whole (1080x1920 on an upright screen):
/// at least that many units in both directions, more along the screen's longer side.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
/// The canvas's placer for sideways and upright screens (made on first use).
OrientationLayout* LayoutOf(engine::GameObject* canvas);
/// Places `go` (a UI rectangle) by `sideways` or `upright` as the screen is held.
void PlaceByShape(engine::GameObject* canvas, engine::GameObject* go, const Box& sideways,
                  const Box& upright);
/// An empty UI rectangle.
engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, const Box& box);
/// A picture from assets/art (or a plain coloured rectangle when `sprite` is empty).
engine::Image* MakeImage(engine::GameObject* parent, const std::string& name,
                         const std::string& sprite, const Box& box,
                         engine::Color color = engine::Color::White());

struct TextStyle {
    float fontSize = 48.0f;
    bool bold = false;
    engine::Color color = engine::Color::FromRgb(0x2B2140);
    engine::TextAlignment alignment = engine::TextAlignment::Center;
};
/// The caption of a button: bold and white, which reads on every button's face.
TextStyle ButtonCaption(float fontSize);
/// A label that shows the text of `key` in the current language (GlyphLocalization).
engine::Label* MakeLabel(engine::GameObject* parent, const std::string& name,
                         const std::string& key, const Box& box, const TextStyle& style);
/// Room between a button's edge and its caption, in canvas units.
inline constexpr engine::Vector2 kCaptionPadding{22.0f, 14.0f};
/// The least a tappable control takes each way, in canvas units: on a 6.1-inch phone, whose
/// canvas shows about a unit a pixel, that is over 7 mm and 44 pixels of its browser's page.
inline constexpr float kMinTouch = 124.0f;
/// A control drawn smaller than a fingertip takes taps in a kMinTouch box around its drawing.
void GrowTapArea(engine::GameObject* control);
/// A button with a picture and a localised caption (no caption when `key` is empty); a small
/// one takes taps around its picture as well.
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name,
                           const std::string& sprite, const std::string& key, const Box& box,
                           const TextStyle& style);

/// The scene's music: the piece its row of the flow table (shell/SceneNames.h) names.
MusicBackground* MakeMusic();

/// The curtain of the animated scene switch: a canvas above everything else whose fade covers
/// the screen while it closes and uncovers it while it opens, about half a second each.
SceneTransition* MakeTransition();

/// The language choice: a field of `sprite`, `width` wide and a fingertip (kMinTouch) tall at
/// `position` from the parent's centre, its ink caption of `fontSize` in `caption` showing the
/// chosen language. Its list offers every language the game has, each in its own words, the
/// way its speakers look for it.
engine::Dropdown* MakeLanguageDropdown(engine::GameObject* parent, const std::string& name,
                                       const std::string& sprite, engine::Vector2 position,
                                       float width, const Box& caption, float fontSize);

/// The game scene's NextLoadingScene, naming the scene the flow table gives `scene` as its next.
NextLoadingScene* MakeNextLoadingScene(const char* scene);

/// Seconds of the transition's closing and opening animations.
inline constexpr float kTransitionSeconds = 0.5f;

}  // namespace scenekit
