/*
 * Turns a sprite and its object's world transform into one draw call on the device. WorldBounds
 * and Draw compute the size alike, the first in world units and the second in pixels.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderDevice.h"

namespace engine {

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite_)
        return {};
    Vector3 p = gameObject()->Position();
    Vector3 s = gameObject()->LossyScale();
    float w = sprite_->WorldSize().x * std::fabs(s.x);
    float h = sprite_->WorldSize().y * std::fabs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

void SpriteRenderer::Draw(const DrawContext& ctx) const {
    if (!sprite_)
        return;
    GameObject* go = gameObject();
    Vector3 scale = go->LossyScale();
    Vector2 center = ctx.ToPixels(go->Position());
    float w = sprite_->WorldSize().x * std::fabs(scale.x) * ctx.pixelsPerUnit;
    float h = sprite_->WorldSize().y * std::fabs(scale.y) * ctx.pixelsPerUnit;
    SpriteDraw d;
    d.path = sprite_->Path();
    d.dest = {center.x - w / 2, center.y - h / 2, w, h};
    d.rotationDegrees = -go->EulerAngles().z;  // world angles turn counter-clockwise
    d.tint = color_;
    // The size above uses the absolute scale, so a negative scale shows up here as a mirror. With
    // flipX set and scale.x = -1 this is true != true, so the two cancel out.
    d.flipX = flipX != (scale.x < 0);
    d.flipY = flipY != (scale.y < 0);
    d.still = still;
    ctx.device->DrawSprite(d);
}

void SpriteRenderer::Describe(StateWriter& out) const {
    Renderer::Describe(out);
    out.Field("sprite", sprite_ ? sprite_->Name() : std::string());
}

}  // namespace engine
