#pragma once
// SpriteRenderer: draws a sprite centred on its object, sized by the sprite's world size times
// the object's world scale and turned by its world rotation.

#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public ComponentT<SpriteRenderer, Renderer>, public AnimatedColor {
  public:
    Sprite* sprite() const { return sprite_; }
    void SetSprite(Sprite* sprite) { sprite_ = sprite; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// An animator's colour keys set the colour as SetColor does.
    void SetAnimatedColor(Color c) override { color_ = c; }
    bool flipX = false;
    bool flipY = false;
    /// Set on a picture that stays where it is for its scene's whole life (see SpriteDraw).
    bool still = false;

    /// World-space rectangle covered at rotation 0 (for tap areas and tests).
    Rect WorldBounds() const;

    void Draw(const DrawContext& ctx) const override;
    const char* TypeName() const override { return "SpriteRenderer"; }
    void Describe(StateWriter& out) const override;

  private:
    Sprite* sprite_ = nullptr;
    Color color_ = Color::White();
};

}  // namespace engine
