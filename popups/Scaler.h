#pragma once
// Scales a background picture to the main camera's view, in one of two ways.
//
// MatchWidth: once, before the first frame, the picture is scaled so that it spans the width the
// camera sees (bacgroundSpriteWidthInWorldUnits is its width at scale 1).
//
// Cover: the picture covers the whole view on every screen shape, cropping what does not fit
// (matching the width only, a screen taller than the picture's shape would show a band beside
// it). The picture grows about its pin, and slides from there only as far as it must to cover
// the view; it follows every resize.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Scaler : public engine::ComponentT<Scaler> {
  public:
    enum class Mode { MatchWidth, Cover };
    Mode mode = Mode::MatchWidth;

    float bacgroundSpriteWidthInWorldUnits = 19.2f;  // width of the picture at scale 1

    /// Cover: a point of the picture (world units from its centre, at scale 1) that keeps its
    /// place as the picture grows: the line the game's things stand on, say.
    engine::Vector2 pin;
    /// Cover: grow the picture past covering (up to a limit) rather than let the pin slide.
    bool holdPin = false;

    void Start() override;
    void LateUpdate() override;
    /// Cover: scales and places the picture for the current view now.
    void Cover();
    const char* TypeName() const override { return "Scaler"; }

  private:
    engine::Vector3 home_;
    bool started_ = false;
};
