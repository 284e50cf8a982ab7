#pragma once
// Scales a background so that its picture spans the width the camera sees.

#include "engine/core/Component.h"

class Scaler : public engine::ComponentT<Scaler> {
  public:
    float bacgroundSpriteWidthInWorldUnits = 19.2f;  // width of the picture at scale 1

    void Start() override;
    const char* TypeName() const override { return "Scaler"; }
};
