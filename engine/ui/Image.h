#pragma once
// Image: a sprite stretched over the object's rectangle, tinted by its colour; without a sprite
// a plain rectangle in its colour.

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public ComponentT<Image, Graphic> {
  public:
    Sprite* sprite() const { return sprite_; }
    void SetSprite(Sprite* s) { sprite_ = s; }
    /// Keep the sprite's shape inside the rectangle instead of stretching it.
    bool preserveAspect = false;
    /// Fill the whole rectangle keeping the sprite's shape, cropping what spills over (a
    /// backdrop on a screen of any shape).
    bool coverRect = false;

    void DrawUi(const UiDrawContext& ctx) const override;
    const char* TypeName() const override { return "Image"; }
    void Describe(StateWriter& out) const override;

  private:
    Sprite* sprite_ = nullptr;
};

}  // namespace engine
