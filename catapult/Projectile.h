#pragma once
// A paint ball: it rests kinematic in the catapult until thrown, then flies under physics with
// its trail on and removes itself once it has touched something solid or come to rest.

#include <cstdint>

#include "engine/core/Component.h"

enum class ProjectileState : std::int32_t {
    BeforeThrown = 0,
    Thrown = 1,
};

class Projectile : public engine::ComponentT<Projectile> {
  public:
    /// Below this squared speed a thrown projectile counts as resting.
    static constexpr float REST_SQR_SPEED = 0.05f;
    /// Seconds a resting projectile, or one that touched a solid collider, stays on stage.
    static constexpr float REST_LIFETIME = 2.0f;
    static constexpr float CONTACT_LIFETIME = 0.5f;

    ProjectileState State() const { return projectileState; }

    /// The launch: trail on, body dynamic.
    void OnThrow();

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    const char* TypeName() const override { return "Projectile"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    ProjectileState projectileState = ProjectileState::BeforeThrown;
    // The removal is asked for once per cause; asking again would not bring it closer.
    bool restRemovalScheduled = false;
    bool contactRemovalScheduled = false;
};
