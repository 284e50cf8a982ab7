#pragma once
// Graphic: base of the UI components that draw (Image, Label). A graphic with raycastTarget set
// catches the pointer: the tap goes to the nearest control (Button, Toggle, Dropdown) at or
// above it, or to its own object.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderDevice;

/// Geometry of a UI object on screen: its rectangle in device pixels (origin top-left, y down)
/// before rotation, its rotation (clockwise degrees), and the pixels per canvas unit.
struct UiDrawContext {
    RenderDevice* device = nullptr;
    Rect rect;
    float rotationDegrees = 0;
    Vector2 pixelScale{1, 1};
    Vector2 pivot{0.5f, 0.5f};  // rotation centre, fraction of rect from its top-left corner
    float alpha = 1;            // of the enclosing canvas groups
    bool flipX = false;         // a negative scale on that axis mirrors the picture
    bool flipY = false;
};

class Graphic : public Component, public AnimatedColor {
  public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// An animator's colour keys set the colour as SetColor does.
    void SetAnimatedColor(Color c) override { color_ = c; }
    bool raycastTarget = true;

    /// Colour a control on this object wants drawn (greyed when not interactable).
    Color EffectiveColor(float groupAlpha) const;
    virtual void DrawUi(const UiDrawContext& ctx) const = 0;

  private:
    Color color_ = Color::White();
};

}  // namespace engine
