#pragma once
// Moves the basket left and right while one of its two buttons is held. Only the direction's
// sign counts, so the basket always moves at `speed`, and it never leaves [maxLeft, maxRight].
// While one button is held the other is locked, so the two can never fight.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class ObjectMovement : public engine::ComponentT<ObjectMovement> {
  public:
    float speed = 5.0f;  // world units per second
    float maxLeft = -4.0f;
    float maxRight = 4.0f;
    engine::Ref<engine::Button> leftButton;
    engine::Ref<engine::Button> rightButton;
    float horizontalMoving = 0.0f;  // -1 left, 1 right, 0 still
    bool isMove = false;

    void SetMove(bool move) { isMove = move; }
    void MoveLeft();
    void MoveRight();
    void MoveStop();

    void Update() override;

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "ObjectMovement"; }
    void Describe(engine::StateWriter& out) const override;
};
