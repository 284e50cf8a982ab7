/*
 * Draws a UI rectangle as a sprite, or as a flat fill when there is none. The picture's
 * destination starts as the whole rectangle, then is enlarged to cover it, reduced to fit inside
 * it, or left stretched. The context's flips, rotation and pivot pass through unchanged.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/RenderDevice.h"

namespace engine {

void Image::DrawUi(const UiDrawContext& ctx) const {
    const Color tint = EffectiveColor(ctx.alpha);
    if (tint.a <= 0.0f)
        return;
    if (!sprite_) {
        ctx.device->FillRect(ctx.rect, tint);
        return;
    }
    SpriteDraw d;
    d.path = sprite_->Path();
    d.dest = ctx.rect;
    const Vector2 px = sprite_->PixelSize();
    // Covering wins when preserveAspect is also set. The size tests keep the divisions below away
    // from zero.
    const bool crop =
        coverRect && px.x > 0 && px.y > 0 && ctx.rect.width > 0 && ctx.rect.height > 0;
    if (crop) {
        // The larger ratio makes both sides reach: a 200x100 picture in a 100x100 rectangle gets f
        // = 1, stays 200 wide and starts 50 further left.
        const float f = std::max(ctx.rect.width / px.x, ctx.rect.height / px.y);
        d.dest.width = px.x * f;
        d.dest.height = px.y * f;
        d.dest.x += (ctx.rect.width - d.dest.width) / 2;
        d.dest.y += (ctx.rect.height - d.dest.height) / 2;
    } else if (preserveAspect && px.x > 0 && px.y > 0 && ctx.rect.width > 0 &&
               ctx.rect.height > 0) {
        const float pictureAspect = px.x / px.y;
        if (ctx.rect.width / ctx.rect.height > pictureAspect) {
            d.dest.width = ctx.rect.height * pictureAspect;
            d.dest.x += (ctx.rect.width - d.dest.width) / 2;
        } else {
            d.dest.height = ctx.rect.width / pictureAspect;
            d.dest.y += (ctx.rect.height - d.dest.height) / 2;
        }
    }
    d.flipX = ctx.flipX;
    d.flipY = ctx.flipY;
    d.rotationDegrees = ctx.rotationDegrees;
    d.pivot = ctx.pivot;
    d.tint = tint;
    if (crop)
        ctx.device->SetClip(ctx.rect);
    ctx.device->DrawSprite(d);
    if (crop)
        ctx.device->ClearClip();
}

void Image::Describe(StateWriter& out) const {
    out.Field("enabled", Enabled());
    out.Field("sprite", sprite_ ? sprite_->Name() : std::string());
}

}  // namespace engine
