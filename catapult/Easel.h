#pragma once
// The painting board the player aims at. A projectile entering its area is reported to the
// listeners and removed at once, so each projectile is reported once.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

class Easel : public engine::ComponentT<Easel> {
  public:
    /// Raised with the projectile's object, just before it is removed.
    engine::Event<engine::GameObject*> OnProjectileHitEasel;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnDestroy() override;

    const char* TypeName() const override { return "Easel"; }
};
