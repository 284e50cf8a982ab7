#include "m3game/view/BoosterEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace Tovrel::VantleMatch3Game {

void BoosterEffect::Start() {
    startScale_ = gameObject()->LocalScale().x;
    engine::Destroy(gameObject(), lifetime);
}

void BoosterEffect::Update() {
    elapsed_ += engine::Time::DeltaTime();
    const float t = lifetime > 0.0f ? std::min(elapsed_ / lifetime, 1.0f) : 1.0f;
    const float s = startScale_ * (1.0f + (growTo - 1.0f) * t);
    gameObject()->SetLocalScale({s, s, s});
    for (auto* renderer : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        engine::Color c = renderer->color();
        c.a = 1.0f - t;
        renderer->SetColor(c);
    }
}

}  // namespace Tovrel::VantleMatch3Game
