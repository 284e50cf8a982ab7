/*
 * Passes on objects that carry an ArcanoidGameElement to the event's listeners and silently drops
 * whatever else enters.
 */
#include "catchgame/ElementTriggerEnter.h"

#include "catchgame/ArcanoidGameElement.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"

void ElementTriggerEnter::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other == nullptr || other->gameObject() == nullptr)
        return;
    if (auto* element = other->gameObject()->GetComponent<ArcanoidGameElement>())
        OnTriggerElement.Raise(element);
}
