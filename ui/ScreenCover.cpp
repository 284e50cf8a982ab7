#include "ui/ScreenCover.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Moves `at` (the picture's centre) the least so that [at - half, at + half] holds
// [view - viewHalf, view + viewHalf].
float Slide(float at, float half, float view, float viewHalf) {
    const float lo = view + viewHalf - half;  // the picture's far edge reaches the view's
    const float hi = view - viewHalf + half;
    return lo > hi ? view : std::clamp(at, lo, hi);
}

}  // namespace

void ScreenCover::Start() {
    home_ = gameObject()->Position();
    started_ = true;
    Cover();
}

void ScreenCover::Cover() {
    const engine::Camera* camera = engine::Camera::main();
    const auto* picture = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!started_ || !camera || !picture || !picture->sprite())
        return;
    const engine::Vector2 art = picture->sprite()->WorldSize();
    if (art.x <= 0 || art.y <= 0)
        return;
    const float halfH = camera->orthographicSize();
    const float halfW = halfH * camera->aspect();
    // A hair larger than the view, so rounding never leaves a line of bare sky at an edge.
    const float factor = std::max(2 * halfW / art.x, 2 * halfH / art.y) * 1.002f;
    gameObject()->SetLocalScale({factor, factor, 1.0f});
    const engine::Vector3 view = camera->gameObject()->Position();
    gameObject()->SetPosition({Slide(home_.x, art.x * factor / 2, view.x, halfW),
                               Slide(home_.y, art.y * factor / 2, view.y, halfH), home_.z});
}
