#include "popups/Scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "popups/ScreenSize.h"

namespace {

// Moves `at` (the picture's centre) the least so that [at - half, at + half] holds
// [view - viewHalf, view + viewHalf].
float Slide(float at, float half, float view, float viewHalf) {
    const float lo = view + viewHalf - half;  // the picture's far edge reaches the view's
    const float hi = view - viewHalf + half;
    return lo > hi ? view : std::clamp(at, lo, hi);
}

// How far past covering the picture may grow to keep its pin in place.
constexpr float kMostGrowth = 2.5f;

}  // namespace

void Scaler::Start() {
    if (mode == Mode::MatchWidth) {
        const float factor = ScreenSize::GetScreenToWorldWidth() / bacgroundSpriteWidthInWorldUnits;
        gameObject()->SetLocalScale({factor, factor, factor});
        return;
    }
    home_ = gameObject()->Position();
    started_ = true;
    Cover();
}

void Scaler::LateUpdate() {
    if (mode == Mode::Cover)
        Cover();
}

void Scaler::Cover() {
    const engine::Camera* camera = engine::Camera::main();
    const auto* picture = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!started_ || !camera || !picture || !picture->sprite())
        return;
    const engine::Vector2 art = picture->sprite()->WorldSize();
    if (art.x <= 0 || art.y <= 0)
        return;
    const float halfH = camera->orthographicSize();
    const float halfW = halfH * camera->aspect();
    const engine::Vector3 view = camera->gameObject()->Position();
    // Large enough to cover the view; larger still, within reason, for the pin to hold.
    const float cover = std::max(2 * halfW / art.x, 2 * halfH / art.y);
    float factor = cover;
    const auto hold = [&](float at, float pinAt, float half, float viewAt, float viewHalf) {
        const float fixed = at + pinAt;  // where the pin stays, in world units
        if (half + pinAt > 0)
            factor = std::max(factor, (fixed - (viewAt - viewHalf)) / (half + pinAt));
        if (half - pinAt > 0)
            factor = std::max(factor, (viewAt + viewHalf - fixed) / (half - pinAt));
    };
    if (holdPin) {
        hold(home_.x, pin.x, art.x / 2, view.x, halfW);
        hold(home_.y, pin.y, art.y / 2, view.y, halfH);
        factor = std::min(factor, cover * kMostGrowth);
    }
    // A hair larger than the view, so rounding never leaves a line of bare sky at an edge.
    factor *= 1.002f;
    const float x = home_.x + pin.x * (1.0f - factor);
    const float y = home_.y + pin.y * (1.0f - factor);
    const engine::Vector3 scale{factor, factor, 1.0f};
    const engine::Vector3 at{Slide(x, art.x * factor / 2, view.x, halfW),
                             Slide(y, art.y * factor / 2, view.y, halfH), home_.z};
    // Only real changes are written, so a still screen stays still.
    if (!engine::math::Near(gameObject()->LocalScale(), scale))
        gameObject()->SetLocalScale(scale);
    if (!engine::math::Near(gameObject()->Position(), at))
        gameObject()->SetPosition(at);
}
