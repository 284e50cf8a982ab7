#pragma once
// Renderer: base of everything drawn in the world (sprites, lines, trails). It carries the
// sorting layer and the order within it. Renderer::DrawFrame() is the frame's draw pass: world
// renderers sorted by layer and order (ties by creation order), then the UI canvases on top.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class RenderDevice;

/// What a renderer needs to turn world points into device pixels (origin top-left, y down).
struct DrawContext {
    RenderDevice* device = nullptr;
    const Camera* camera = nullptr;
    Vector2 screen;           // pixels
    float pixelsPerUnit = 1;  // screen pixels per world unit for this camera
    Vector2 ToPixels(Vector3 world) const;
};

class Renderer : public Component {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = default;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    /// Unknown names log a warning and fall back to "Default".
    void SetSortingLayerName(const std::string& name);
    int sortingLayerIndex() const { return sortingLayerIndex_; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// Draws this renderer; called by the draw pass only when active and enabled.
    virtual void Draw(const DrawContext& ctx) const = 0;

    void Describe(StateWriter& out) const override;

    /// Draws the frame on RenderDevice::Current() (nothing without a device): clears to the main
    /// camera's background, draws the world and then the overlay (the canvases), and presents.
    static void DrawFrame();
    /// What every frame draws over the world. The interface above this layer sets it (the
    /// first canvas does), so the world's pass knows nothing of what lies on top of it.
    using OverlayPass = void (*)(RenderDevice& device);
    static void SetOverlayPass(OverlayPass pass);

  private:
    std::string sortingLayerName_ = "Default";
    int sortingLayerIndex_ = 1;
    int sortingOrder_ = 0;
};

}  // namespace engine
