/*
 * Destroys an object tagged Projectile as soon as it enters the trigger; a null collider and other
 * objects are ignored.
 */
#include "catapult/Destroyer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

void Destroyer::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::GameObject* go = other ? other->gameObject() : nullptr;
    if (go && go->CompareTag("Projectile"))
        engine::DestroyImmediate(go);
}
