/*
 * Scales UI trees to the screen and paints them as the renderer's overlay pass. Awake registers
 * DrawAll, which takes the enabled outermost canvases in sorting order, lays each one out and then
 * walks its objects to draw their graphics. Layout has to come first, because drawing reads the
 * world positions and scales that it writes. One scale factor, derived from the screen and
 * reference sizes, links layout units to pixels throughout.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Syncs a child before its own descendants, and still goes below a child that has no
// RectTransform.
void SyncTree(const GameObject* go) {
    for (GameObject* child : go->Children()) {
        if (const RectTransform* rt = child->GetComponent<RectTransform>())
            rt->Sync();
        SyncTree(child);
    }
}

// Parents before children, earlier siblings before later ones: later drawing lies on top.
void DrawTree(const GameObject* go, RenderDevice& device, float groupAlpha) {
    if (!go->ActiveSelf())
        return;
    // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. A disabled group changes
    // nothing.
    for (const CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (g->Enabled())
            groupAlpha *= g->alpha();
    }
    if (groupAlpha <= 0.0f)
        return;  // a fully faded subtree draws nothing
    UiDrawContext ctx;
    if (Canvas::DrawContextOf(go, ctx)) {
        ctx.device = &device;
        ctx.alpha = groupAlpha;
        for (const Graphic* g : go->GetComponents<Graphic>()) {
            if (g->Enabled())
                g->DrawUi(ctx);
        }
    }
    for (const GameObject* child : go->Children())
        DrawTree(child, device, groupAlpha);
}

}  // namespace

bool Canvas::ScreenIsUpright() {
    const Vector2 screen = Screen::Size();
    return screen.y > screen.x;
}

Vector2 Canvas::Reference() const {
    const Vector2 r = referenceResolution;
    // Only a landscape reference on a portrait screen is swapped, so 1920x1080 becomes 1080x1920;
    // a square screen does not count as upright.
    if (turnReferenceUpright && ScreenIsUpright() && r.x > r.y)
        return {r.y, r.x};
    return r;
}

float Canvas::scaleFactor() const {
    const Vector2 screen = Screen::Size();
    const Vector2 ref = Reference();
    // An empty screen or reference would mean dividing by zero or taking the log of zero.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // The smaller ratio keeps the whole reference visible: 1920x1080 over 800x600 gives min(2.4,
    // 1.8) = 1.8.
    if (scaleMode == ScaleMode::Expand)
        return std::min(screen.x / ref.x, screen.y / ref.y);
    // Blending in log space keeps a 2x wider and a 2x taller screen symmetric.
    const float lw = std::log2(screen.x / ref.x);
    const float lh = std::log2(screen.y / ref.y);
    // Ratios 2 and 0.5 at match 0.5 have logs 1 and -1, which blend to 0 and give factor 1; a
    // plain average would give 1.25.
    return std::exp2(math::Lerp(lw, lh, math::Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::Size() const {
    return Screen::Size() / scaleFactor();
}

ScreenInsets Canvas::SafeInsets() const {
    const ScreenInsets px = Screen::SafeInsets();
    const float f = scaleFactor();
    return {px.left / f, px.top / f, px.right / f, px.bottom / f};
}

void Canvas::ApplyLayout() {
    GameObject* go = gameObject();
    if (!go)
        return;
    const Vector2 screen = Screen::Size();
    const float f = scaleFactor();
    go->SetPosition({screen.x / 2, screen.y / 2, 0.0f});
    go->SetEulerAngles({});
    go->SetLocalScale({f, f, 1.0f});
    SyncTree(go);
}

std::vector<Canvas*> Canvas::AllInOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        // A canvas inside another canvas is part of the outer one's tree.
        if (c->Enabled() && !(c->gameObject()->Parent() &&
                              c->gameObject()->Parent()->GetComponentInParent<Canvas>())) {
            out.push_back(c);
        }
    }
    // Lower orders come first and so lie underneath; the stable sort keeps ties in the order they
    // were found.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Canvas::Describe(StateWriter& out) const {
    out.Field("sortingOrder", sortingOrder);
    out.Field("scaleFactor", scaleFactor());
}

void Canvas::Awake() {
    Renderer::SetOverlayPass(&Canvas::DrawAll);
}

void Canvas::DrawAll(RenderDevice& device) {
    for (Canvas* c : AllInOrder()) {
        c->ApplyLayout();
        DrawTree(c->gameObject(), device, 1.0f);
    }
}

// Fills in the unrotated pixel rectangle, flips and rotation; device and alpha are left to the
// caller. Without a RectTransform it returns false and leaves ctx untouched.
bool Canvas::DrawContextOf(const GameObject* go, UiDrawContext& ctx) {
    const RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt)
        return false;
    const float screenH = static_cast<float>(Screen::height());
    const Rect local = rt->LocalRect();
    const Vector3 scale = go->LossyScale();
    const Vector3 pivot = go->Position();  // screen pixels, y up
    ctx.pixelScale = {std::fabs(scale.x), std::fabs(scale.y)};
    const float w = local.width * ctx.pixelScale.x;
    const float h = local.height * ctx.pixelScale.y;
    // A negative scale mirrors the rectangle about its pivot, and the picture with it.
    ctx.flipX = scale.x < 0.0f;
    ctx.flipY = scale.y < 0.0f;
    // With pivot 300, local x -20, width 100 and scale -2, the mirrored left edge is 300 - 80 * 2
    // = 140.
    const float left =
        pivot.x + (ctx.flipX ? -(local.x + local.width) : local.x) * ctx.pixelScale.x;
    const float bottom =
        pivot.y + (ctx.flipY ? -(local.y + local.height) : local.y) * ctx.pixelScale.y;
    // World y runs up but the rectangle is measured from the top: on a 720 high screen, bottom 100
    // and height 50 give 570. The same turn of the axis negates the angle.
    ctx.rect = {left, screenH - (bottom + h), w, h};
    ctx.rotationDegrees = -go->EulerAngles().z;
    return true;
}

}  // namespace engine
