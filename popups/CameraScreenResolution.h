#pragma once
// Keeps the designed width (or height) of the main camera's view on any screen shape.
// adaptPosition says which edge stays put: -1 bottom (left), +1 top (right), 0 centred.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraScreenResolution : public engine::ComponentT<CameraScreenResolution> {
  public:
    bool maintainWidth = true;
    std::int32_t adaptPosition = 0;  // -1 .. 1

    void Start() override;
    void Update() override;

    const char* TypeName() const override { return "CameraScreenResolution"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    float defaultWeidth = 0.0f;
    float defaultHeight = 0.0f;
    engine::Vector3 CameraPos;
};
