/*
 * Turns the world into device calls, one whole frame per DrawFrame call. It copies the device's
 * size into Screen, clears to the main camera's background, sorts the enabled renderers and hands
 * each the same DrawContext, whose ToPixels maps world points to device pixels. The overlay pass
 * is one function pointer shared by the whole program and runs last, just before the frame ends.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"

namespace engine {

Vector2 DrawContext::ToPixels(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    // Camera screen points have y going up, device pixels have it going down: on a 720-pixel-high
    // screen y = 700 becomes 20.
    return {s.x, screen.y - s.y};
}

void Renderer::SetSortingLayerName(const std::string& name) {
    int index = SortingLayer::IndexOf(name);
    // Name and index must change together, since the sort reads only the index and Describe writes
    // only the name.
    if (index < 0) {
        Log::Warning("Renderer: unknown sorting layer \"" + name + "\", using \"Default\"");
        sortingLayerName_ = "Default";
        sortingLayerIndex_ = SortingLayer::IndexOf("Default");
        return;
    }
    sortingLayerName_ = name;
    sortingLayerIndex_ = index;
}

void Renderer::Describe(StateWriter& out) const {
    out.Field("enabled", Enabled());
    out.Field("sortingLayer", sortingLayerName_);
    out.Field("sortingOrder", sortingOrder_);
}

namespace {
Renderer::OverlayPass overlayPass = nullptr;
}  // namespace

void Renderer::DrawFrame() {
    RenderDevice* device = RenderDevice::Current();
    if (!device)
        return;
    Vector2 size = device->ScreenSize();
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    // Read back because SetSize raises sizes below one pixel to one, which keeps pixelsPerUnit
    // above zero for a window of no height.
    size = Screen::Size();

    Camera* camera = Camera::main();
    device->BeginFrame(camera ? camera->backgroundColor : Color::Black());
    if (camera) {
        std::vector<Renderer*> renderers;
        for (Renderer* r : FindObjectsOfType<Renderer>()) {
            if (r->Enabled())
                renderers.push_back(r);
        }
        // Farther objects (larger z, the camera looks along +z) go first within a layer and order.
        std::stable_sort(renderers.begin(), renderers.end(), [](Renderer* a, Renderer* b) {
            // What compares lower is drawn first and ends up beneath; full ties keep the order
            // they were collected in, as the sort is stable.
            if (a->sortingLayerIndex() != b->sortingLayerIndex())
                return a->sortingLayerIndex() < b->sortingLayerIndex();
            if (a->sortingOrder() != b->sortingOrder())
                return a->sortingOrder() < b->sortingOrder();
            return a->gameObject()->Position().z > b->gameObject()->Position().z;
        });
        DrawContext ctx;
        ctx.device = device;
        ctx.camera = camera;
        ctx.screen = size;
        // orthographicSize is half the visible height in world units: 720 pixels with a size of 5
        // give 72 pixels per unit.
        ctx.pixelsPerUnit = size.y / (2 * camera->orthographicSize());
        for (Renderer* r : renderers)
            r->Draw(ctx);
    }
    // Outside the camera check, so the overlay is drawn over black even when there is no main
    // camera.
    if (overlayPass)
        overlayPass(*device);
    device->EndFrame();
}

void Renderer::SetOverlayPass(OverlayPass pass) {
    overlayPass = pass;
}

}  // namespace engine
