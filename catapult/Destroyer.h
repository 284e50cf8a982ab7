#pragma once
// An area outside the play field: a projectile that gets there is removed at once.

#include "engine/core/Component.h"

class Destroyer : public engine::ComponentT<Destroyer> {
  public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    const char* TypeName() const override { return "Destroyer"; }
};
