/*
 * Turns button presses into sideways movement. MoveLeft and MoveRight store a direction, MoveStop
 * clears it, and Update applies it frame by frame while isMove is set. The direction is kept while
 * isMove is off, so movement resumes if it is set again before MoveStop.
 */
#include "catchgame/ObjectMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {

// Lower bound first, then the upper one, so a range set the wrong way round still gives a
// position rather than undefined behaviour.
float Clamp(float value, float min, float max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (button)
        button->SetInteractable(on);
}

}  // namespace

void ObjectMovement::MoveLeft() {
    horizontalMoving = -1.0f;
    SetInteractable(rightButton, false);
}

void ObjectMovement::MoveRight() {
    horizontalMoving = 1.0f;
    SetInteractable(leftButton, false);
}

// Unlocks both buttons, since it does not look at which direction was active.
void ObjectMovement::MoveStop() {
    horizontalMoving = 0.0f;
    SetInteractable(leftButton, true);
    SetInteractable(rightButton, true);
}

void ObjectMovement::Update() {
    if (!isMove || horizontalMoving == 0.0f)
        return;
    const float direction = horizontalMoving > 0.0f ? 1.0f : -1.0f;
    const engine::Vector3 p = gameObject()->Position();
    // At speed 5 a 0.02 second frame moves 0.1; from 3.95 that would give 4.05, which the default
    // limit cuts to 4.
    const float x = Clamp(p.x + direction * speed * engine::Time::DeltaTime(), maxLeft, maxRight);
    gameObject()->SetPosition({x, p.y, p.z});
}

void ObjectMovement::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(leftButton);
    map.Remap(rightButton);
}

void ObjectMovement::Describe(engine::StateWriter& out) const {
    out.Field("speed", speed);
    out.Field("maxLeft", maxLeft);
    out.Field("maxRight", maxRight);
    out.Field("horizontalMoving", horizontalMoving);
    out.Field("isMove", isMove);
}
