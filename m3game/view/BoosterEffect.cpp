/*
 * Animates a one-shot effect through Apply, which poses the object from a share of its life
 * between 0 and 1. Either the tween built by Drive or the frame time summed in Update feeds it,
 * and driven_ picks which. Drive has to come before Start, because an undriven Start already
 * schedules the destruction.
 */
#include "m3game/view/BoosterEffect.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace Tovrel::VantleMatch3Game {

// Drive and Start both call this and the first one wins, so a late Start cannot take a half-grown
// scale as the base.
void BoosterEffect::KeepStart() {
    if (started_)
        return;
    started_ = true;
    startScale_ = gameObject()->LocalScale();
    startEuler_ = gameObject()->LocalEulerAngles();
}

engine::Tween BoosterEffect::Drive() {
    KeepStart();
    driven_ = true;
    auto progress = std::make_shared<float>(0.0f);
    engine::Ref<BoosterEffect> self = this;
    engine::Tween tween = engine::Tween::To<float>([progress] { return *progress; },
                                                   [progress, self](float t) {
                                                       *progress = t;
                                                       if (self)
                                                           self->Apply(t);
                                                   },
                                                   1.0f, lifetime, gameObject());
    tween.SetEase(engine::Ease::Linear).OnComplete([self] {
        if (self)
            engine::Destroy(self->gameObject());
    });
    return tween;
}

void BoosterEffect::Start() {
    KeepStart();
    if (!driven_)
        engine::Destroy(gameObject(), lifetime);
}

void BoosterEffect::Update() {
    if (driven_)
        return;
    elapsed_ += engine::Time::DeltaTime();
    // A lifetime of 0 goes straight to the end pose instead of dividing by zero.
    Apply(lifetime > 0.0f ? std::min(elapsed_ / lifetime, 1.0f) : 1.0f);
}

void BoosterEffect::Apply(float t) {
    // With growTo 1.4, half way through gives a factor of 1.2.
    const float grow = 1.0f + (growTo - 1.0f) * t;
    gameObject()->SetLocalScale(
        {startScale_.x * grow, startScale_.y * (keepHeight ? 1.0f : grow), startScale_.z * grow});
    gameObject()->SetLocalEulerAngles({startEuler_.x, startEuler_.y, startEuler_.z + spin * t});
    if (swinging) {
        // At t = 0.175, s is 0.5 and 75% of the swing angle is still left.
        const float s = std::min(t / kSwingShare, 1.0f);
        swinging->SetLocalEulerAngles({0.0f, 0.0f, swingFrom * (1.0f - s * s)});
    }
    for (auto* renderer : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        engine::Color c = renderer->color();
        c.a = 1.0f - t;
        renderer->SetColor(c);
    }
}

}  // namespace Tovrel::VantleMatch3Game
