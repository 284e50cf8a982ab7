#pragma once
// Scales a background picture so that it covers the whole view of the main camera on every
// screen shape, cropping what does not fit (where Scaler matches the view's width only, and a
// screen taller than the picture's shape would show a band beside it). The picture stays where
// it was placed while that still covers the view, and slides only as far as it must.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ScreenCover : public engine::ComponentT<ScreenCover> {
  public:
    void Start() override;
    void LateUpdate() override { Cover(); }
    void Cover();
    const char* TypeName() const override { return "ScreenCover"; }

  private:
    engine::Vector3 home_;
    bool started_ = false;
};
