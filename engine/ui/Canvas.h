#pragma once
// Canvas: the root of a screen-space UI tree, drawn over the world. It is scaled so that its
// reference resolution (1920x1080 by default) fits the screen, matched by width (0), height (1)
// or in between; the canvas then spans Screen size / scaleFactor units. The canvas object itself
// is placed at the centre of the screen, so world positions of UI objects are screen pixels
// (origin bottom-left, y up).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Screen.h"

namespace engine {

class GameObject;
class RenderDevice;
struct UiDrawContext;

class Canvas : public ComponentT<Canvas> {
  public:
    enum class ScaleMode {
        /// Scaled by the screen's width, height or a blend of both (matchWidthOrHeight).
        MatchWidthOrHeight,
        /// The reference fits the screen whole: the canvas is at least the reference in both
        /// directions, and longer along the screen's longer side.
        Expand,
    };

    Vector2 referenceResolution{1920.0f, 1080.0f};
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
    /// 0 = match width, 1 = match height; values between blend logarithmically.
    float matchWidthOrHeight = 1.0f;
    /// On a screen taller than wide the reference turns on its side (1920x1080 becomes
    /// 1080x1920), so a phone held upright keeps controls of the same size.
    bool turnReferenceUpright = false;
    /// Canvases with a higher order are drawn later (on top) and hit first.
    int sortingOrder = 0;

    float scaleFactor() const;
    /// The reference resolution for the current screen (turned upright when asked to).
    Vector2 Reference() const;
    /// The screen is taller than it is wide.
    static bool ScreenIsUpright();
    /// Size in canvas units.
    Vector2 Size() const;
    /// The screen's safe-area insets in canvas units. The rectangles placed directly on a
    /// canvas are laid out inside the safe area, unless they ignore it (RectTransform).
    ScreenInsets SafeInsets() const;
    /// Places the canvas object for the current screen (done before drawing and hit tests).
    void ApplyLayout();

    /// Active, enabled canvases in drawing order.
    static std::vector<Canvas*> AllInOrder();
    static void DrawAll(RenderDevice& device);
    /// Where a UI object draws: its rectangle in screen pixels (origin top-left, y down) and its
    /// pixel scale, as the draw pass computes it for the canvas's current layout. False for an
    /// object without a RectTransform.
    static bool DrawContextOf(const GameObject* go, UiDrawContext& ctx);

    /// Puts the canvases over the world in every frame drawn from now on.
    void Awake() override;

    const char* TypeName() const override { return "Canvas"; }
    void Describe(StateWriter& out) const override;
};

}  // namespace engine
