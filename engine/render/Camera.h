#pragma once
// Orthographic camera. Screen points are in pixels with the origin at the bottom-left corner
// and y pointing up (Input::mousePosition()); viewport points run from (0, 0) at the bottom-left
// to (1, 1) at the top-right. The camera looks along +z from its object's position; its aspect
// ratio is the screen's.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public ComponentT<Camera> {
  public:
    /// The camera tagged "MainCamera", else the first active one; nullptr if there is none.
    static Camera* main();

    /// Half the visible height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    /// Visible width / height: the screen's.
    float aspect() const;

    Color backgroundColor = Color::FromRgb(0x1E2A38);

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;

    const char* TypeName() const override { return "Camera"; }
    void Describe(StateWriter& out) const override;

  private:
    float orthographicSize_ = 5.0f;
};

}  // namespace engine
