#pragma once
// Scales a background picture so that it covers the whole view of the main camera on every
// screen shape, cropping what does not fit (where Scaler matches the view's width only, and a
// screen taller than the picture's shape would show a band beside it). The picture grows about
// its pin, and slides from there only as far as it must to cover the view.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ScreenCover : public engine::ComponentT<ScreenCover> {
  public:
    /// A point of the picture (world units from its centre, at scale 1) that keeps its place
    /// as the picture grows: the line the game's things stand on, say.
    engine::Vector2 pin;
    /// Grow the picture past covering (up to a limit) rather than let the pin slide.
    bool holdPin = false;

    void Start() override;
    void LateUpdate() override { Cover(); }
    void Cover();
    const char* TypeName() const override { return "ScreenCover"; }

  private:
    engine::Vector3 home_;
    bool started_ = false;
};
