#pragma once
// Canvas: the root of a screen-space UI tree, drawn over the world. It is scaled so that its
// reference resolution (1920x1080 by default) fits the screen, matched by width (0), height (1)
// or in between; the canvas then spans Screen size / scaleFactor units. The canvas object itself
// is placed at the centre of the screen, so world positions of UI objects are screen pixels
// (origin bottom-left, y up).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class RenderDevice;

class Canvas : public ComponentT<Canvas> {
  public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    /// 0 = match width, 1 = match height; values between blend logarithmically.
    float matchWidthOrHeight = 1.0f;
    /// Canvases with a higher order are drawn later (on top) and hit first.
    int sortingOrder = 0;

    float scaleFactor() const;
    /// Size in canvas units.
    Vector2 Size() const;
    /// Places the canvas object for the current screen (done before drawing and hit tests).
    void ApplyLayout();

    /// Active, enabled canvases in drawing order.
    static std::vector<Canvas*> AllInOrder();
    static void DrawAll(RenderDevice& device);

    const char* TypeName() const override { return "Canvas"; }
    void Describe(StateWriter& out) const override;
};

}  // namespace engine
