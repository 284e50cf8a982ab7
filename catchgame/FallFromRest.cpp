/*
 * Clears both linear and angular speed whenever the component is enabled, if there is a body.
 */
#include "catchgame/FallFromRest.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"

void FallFromRest::OnEnable() {
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>()) {
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
}
