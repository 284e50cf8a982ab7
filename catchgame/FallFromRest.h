#pragma once
// On a falling item: every time the item is taken from its pool it starts its fall from rest.
// A body keeps its speed while its object is inactive, so without this a caught item would
// come back already falling as fast as when it was caught.

#include "engine/core/Component.h"

class FallFromRest : public engine::ComponentT<FallFromRest> {
  public:
    void OnEnable() override;

    const char* TypeName() const override { return "FallFromRest"; }
};
