#pragma once
// The screen shape a scene's camera was designed for. Screen fitting (CameraScreenResolution)
// takes the designed view from the camera before its first frame; without this the designed
// view would be whatever screen the game happens to start on. The camera keeps the designed
// shape through the scene's first frame, so that everything set up from the view then (the
// background scale, the field alignment) sees the designed view; then it follows the screen.

#include "engine/core/Component.h"

class DesignedRatio : public engine::ComponentT<DesignedRatio> {
  public:
    float aspect = 16.0f / 9.0f;

    void Awake() override;
    void LateUpdate() override;
    const char* TypeName() const override { return "DesignedRatio"; }
};
