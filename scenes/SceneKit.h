#pragma once
// Small building blocks the scene builders share: a camera, a screen canvas, rectangles,
// pictures, localised labels, buttons, the scene's music and its transition curtain. Each
// returns the object or component it made, so a builder can go on wiring fields.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Label.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

class SceneTransition;
class MusicBackground;

namespace scenekit {

/// Placement of a UI rectangle inside its parent (canvas units of a 1920x1080 canvas).
struct Box {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 position{0.0f, 0.0f};
    engine::Vector2 size{100.0f, 100.0f};
    engine::Vector2 pivot{0.5f, 0.5f};

    /// A fixed size at `position` from the parent's centre.
    static Box Centered(engine::Vector2 position, engine::Vector2 size);
    /// The whole parent rectangle.
    static Box Stretch();
    /// Pinned to a point of the parent (0..1 on each axis; a corner, an edge's middle), with
    /// its own pivot there too, at `position` from it.
    static Box Anchored(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
};

/// The scene's orthographic camera, tagged "MainCamera".
engine::GameObject* MakeCamera(engine::Color background);
/// The main camera of a game scene: 10 units high, designed for 16:9 and fitted to the screen.
engine::GameObject* MakeFittedCamera(engine::Color background);
/// A picture behind everything, scaled so that it covers the screen's width.
engine::GameObject* MakeBackground(const std::string& art, const std::string& name = "Background");
/// A screen canvas matched by height.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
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
/// A label that shows the text of `key` in the current language (GlyphLocalization).
engine::Label* MakeLabel(engine::GameObject* parent, const std::string& name,
                         const std::string& key, const Box& box, const TextStyle& style);
/// A button with a picture and a localised caption (no caption when `key` is empty).
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name,
                           const std::string& sprite, const std::string& key, const Box& box,
                           const TextStyle& style);

/// The scene's music: the effect or tune made from assets/sound/<clip>.sound.
MusicBackground* MakeMusic(const std::string& clip);

/// The curtain of the animated scene switch: a canvas above everything else whose fade covers
/// the screen while it closes and uncovers it while it opens, about half a second each.
SceneTransition* MakeTransition();

/// Seconds of the transition's closing and opening animations.
inline constexpr float kTransitionSeconds = 0.5f;

}  // namespace scenekit
