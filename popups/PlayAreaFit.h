#pragma once
// Fits the main camera to a game's play area: the area (a world rectangle) is shown whole and as
// large as it can be inside the part of the screen that the interface leaves free. The interface
// claims bands along the screen's edges, given in units of a canvas (so they follow the canvas's
// scaling), one set for screens held sideways and one for upright screens, measured from the
// safe area's edges (the screen's cut-outs are left free as well). Runs every frame, so
// a resize or a turn of the device refits at once.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

class PlayAreaFit : public engine::ComponentT<PlayAreaFit> {
  public:
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    /// The world rectangle that must stay in view.
    engine::Rect playArea{-8.0f, -4.5f, 16.0f, 9.0f};
    /// On upright screens, the rectangle to show instead (none: `playArea`): a game whose row
    /// spreads with the view's width can show a narrower area there, and so larger pieces.
    engine::Rect uprightPlayArea{0.0f, 0.0f, 0.0f, 0.0f};
    Insets sideways;
    Insets upright;
    /// The canvas whose units the insets are in (none: screen pixels).
    engine::Ref<engine::Canvas> canvas;

    void Start() override { Fit(); }
    void Update() override { Fit(); }
    /// Places the camera now.
    void Fit();
    /// The free part of the screen, in pixels from the bottom-left corner (y up).
    engine::Rect FreeRect() const;
    /// The rectangle fitted to the current screen.
    engine::Rect AreaNow() const;

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "PlayAreaFit"; }
    void Describe(engine::StateWriter& out) const override;
};
