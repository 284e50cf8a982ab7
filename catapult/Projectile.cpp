/*
 * Keeps a ball still until it is launched, then asks for its delayed removal. OnThrow undoes what
 * Start set up and moves the state to Thrown, which lets FixedUpdate begin watching the speed.
 * Rest and contact each have their own flag, so either can schedule a removal without waiting for
 * the other.
 */
#include "catapult/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/TrailRenderer.h"

void Projectile::Start() {
    if (auto* trail = gameObject()->GetComponent<engine::TrailRenderer>()) {
        trail->SetEnabled(false);
        trail->SetSortingLayerName("Foreground");
    }
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>())
        body->SetIsKinematic(true);
    projectileState = ProjectileState::BeforeThrown;
}

void Projectile::OnThrow() {
    if (auto* trail = gameObject()->GetComponent<engine::TrailRenderer>()) {
        trail->Clear();
        trail->SetEnabled(true);
    }
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>())
        body->SetIsKinematic(false);
    projectileState = ProjectileState::Thrown;
}

void Projectile::FixedUpdate() {
    if (projectileState != ProjectileState::Thrown || restRemovalScheduled)
        return;
    const auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
    // Both sides are squared: 0.05 stands for a speed of about 0.22, so 0.2 (0.04) counts as rest
    // and 0.3 (0.09) does not.
    if (body && body->Velocity().SqrMagnitude() <= REST_SQR_SPEED) {
        restRemovalScheduled = true;
        engine::Destroy(gameObject(), REST_LIFETIME);
    }
}

void Projectile::OnCollisionEnter2D(const engine::Collision2D& /*collision*/) {
    if (contactRemovalScheduled)
        return;
    contactRemovalScheduled = true;
    engine::Destroy(gameObject(), CONTACT_LIFETIME);
}

void Projectile::Describe(engine::StateWriter& out) const {
    out.Field("projectileState",
              projectileState == ProjectileState::Thrown ? "Thrown" : "BeforeThrown");
}
