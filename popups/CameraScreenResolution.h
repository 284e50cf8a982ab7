#pragma once
// Fits the main camera's view to the screen, whatever its shape, in one of two ways.
//
// KeepDesignedView: the view keeps its designed width (or height) on any screen shape;
// adaptPosition says which edge stays put: -1 bottom (left), +1 top (right), 0 centred.
//
// FitPlayArea: a game's play area (a world rectangle) is shown whole and as large as it can be
// inside the part of the screen that the interface leaves free. The interface claims bands along
// the screen's edges, given in units of a canvas (so they follow the canvas's scaling), one set
// for screens held sideways and one for upright screens, measured from the safe area's edges (the
// screen's cut-outs are left free as well).
//
// Both run every frame, so a resize or a turn of the device refits at once. On its own object's
// camera when it has one, else on the main camera.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class CameraScreenResolution : public engine::ComponentT<CameraScreenResolution> {
  public:
    enum class Mode { KeepDesignedView, FitPlayArea };
    struct Insets {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    Mode mode = Mode::KeepDesignedView;

    // KeepDesignedView
    bool maintainWidth = true;
    std::int32_t adaptPosition = 0;  // -1 .. 1

    // FitPlayArea
    /// The world rectangle that must stay in view.
    engine::Rect playArea{-8.0f, -4.5f, 16.0f, 9.0f};
    /// On upright screens, the rectangle to show instead (none: `playArea`): a game whose row
    /// spreads with the view's width can show a narrower area there, and so larger pieces.
    engine::Rect uprightPlayArea{0.0f, 0.0f, 0.0f, 0.0f};
    Insets sideways;
    Insets upright;
    /// The canvas whose units the insets are in (none: screen pixels).
    engine::Ref<engine::Canvas> canvas;

    void Start() override;
    void Update() override;
    /// Places the camera now (FitPlayArea).
    void Fit();
    /// The free part of the screen, in pixels from the bottom-left corner (y up).
    engine::Rect FreeRect() const;
    /// The play area fitted to the current screen.
    engine::Rect AreaNow() const;

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "CameraScreenResolution"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    engine::Camera* Target() const;
    void KeepDesignedWidthOrHeight();

    float defaultWeidth = 0.0f;
    float defaultHeight = 0.0f;
    engine::Vector3 CameraPos;
};
