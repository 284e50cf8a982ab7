/*
 * Reports an object tagged Projectile to the listeners, then destroys it; other objects are
 * ignored.
 */
#include "catapult/Easel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

void Easel::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || !go->CompareTag("Projectile"))
        return;
    // Listeners run first because they receive the live object.
    OnProjectileHitEasel.Raise(go);
    engine::DestroyImmediate(go);
}

void Easel::OnDestroy() {
    OnProjectileHitEasel.Clear();
}
