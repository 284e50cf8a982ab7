/*
 * Keeps a GameObject's local position equal to an anchor offset plus an anchored position. The
 * offset comes from the parent's size and pivot, the anchors and this pivot; the one last applied
 * is cached in lastOffset_. Layout setters read the anchored position before changing a field and
 * write it back afterwards. Reading it goes through Sync, which shifts the object by however much
 * the offset has changed. Sizes are not cached but worked out up the parent chain on each call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetLayout(min, max, pivot_, sizeDelta_);
}
void RectTransform::SetPivot(Vector2 p) {
    SetLayout(anchorMin_, anchorMax_, p, sizeDelta_);
}
void RectTransform::SetSizeDelta(Vector2 s) {
    SetLayout(anchorMin_, anchorMax_, pivot_, s);
}

void RectTransform::Place(const RectPlacement& p) {
    SetLayout(p.anchorMin, p.anchorMax, p.pivot, p.size);
    SetAnchoredPosition(p.position);
}

// Changing the layout keeps the anchored position, as an editor does.
void RectTransform::SetLayout(Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 size) {
    // Has to come before the fields change: it syncs against the old layout, while afterwards the
    // offset would already follow the new anchors.
    const Vector2 anchored = AnchoredPosition();
    anchorMin_ = amin;
    anchorMax_ = amax;
    pivot_ = pivot;
    sizeDelta_ = size;
    SetAnchoredPosition(anchored);
}

void RectTransform::SetIgnoresSafeArea(bool ignore) {
    const Vector2 anchored = AnchoredPosition();
    ignoresSafeArea_ = ignore;
    SetAnchoredPosition(anchored);
}

RectTransform::Frame RectTransform::ParentFrame() const {
    const GameObject* go = gameObject();
    const GameObject* parent = go ? go->Parent() : nullptr;
    const Vector2 ps = SizeOf(parent);
    Frame frame{ps, PivotOf(parent), ps, {}};
    const Canvas* canvas = parent ? parent->GetComponent<Canvas>() : nullptr;
    if (canvas && !ignoresSafeArea_) {
        const ScreenInsets in = canvas->SafeInsets();
        // Insets wider than the canvas clamp to zero instead of giving a negative size. A canvas
        // 1000 wide with a left inset of 100 and no right inset gives a width of 900 and a shift
        // of 50.
        frame.size = {std::max(0.0f, ps.x - in.left - in.right),
                      std::max(0.0f, ps.y - in.top - in.bottom)};
        frame.shift = {(in.left - in.right) / 2, (in.bottom - in.top) / 2};
    }
    return frame;
}

// Distance from the parent's pivot to the anchor reference point, which this pivot picks between
// the two anchors. On that 1000-wide canvas, anchors at x = 0 give -500 + 50 + 50 = -400, 100
// inside the left edge.
Vector2 RectTransform::AnchorOffset() const {
    const Frame frame = ParentFrame();
    const Vector2 ref{math::Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
                      math::Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    const Vector2 ps = frame.parentSize;
    const Vector2 pp = frame.parentPivot;
    // Without insets the second terms are exactly zero, so nothing moves by a rounding.
    return {(ref.x - pp.x) * ps.x + frame.shift.x + (ref.x - 0.5f) * (frame.size.x - ps.x),
            (ref.y - pp.y) * ps.y + frame.shift.y + (ref.y - 0.5f) * (frame.size.y - ps.y)};
}

void RectTransform::Sync() const {
    GameObject* go = gameObject();
    if (!go)
        return;
    const Vector2 offset = AnchorOffset();
    if (!synced_) {
        // Never placed through its anchors: the local position it has is its anchored position.
        lastOffset_ = {};
        synced_ = true;
    }
    if (offset == lastOffset_)
        return;
    // Adding only the difference preserves a local position tweened since the last sync; the tween
    // then shows in the anchored position.
    Vector3 p = go->LocalPosition();
    p.x += offset.x - lastOffset_.x;
    p.y += offset.y - lastOffset_.y;
    go->SetLocalPosition(p);
    lastOffset_ = offset;
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    const GameObject* go = gameObject();
    if (!go)
        return {};
    const Vector3 p = go->LocalPosition();
    return {p.x - lastOffset_.x, p.y - lastOffset_.y};
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
    GameObject* go = gameObject();
    if (!go)
        return;
    // No Sync is needed first, since x and y are overwritten whole. Storing the offset below stops
    // the next Sync from applying it twice.
    const Vector2 offset = AnchorOffset();
    Vector3 p = go->LocalPosition();
    p.x = offset.x + a.x;
    p.y = offset.y + a.y;
    go->SetLocalPosition(p);
    lastOffset_ = offset;
    synced_ = true;
}

Vector2 RectTransform::Size() const {
    const Vector2 ps = ParentFrame().size;
    return {sizeDelta_.x + (anchorMax_.x - anchorMin_.x) * ps.x,
            sizeDelta_.y + (anchorMax_.y - anchorMin_.y) * ps.y};
}

Rect RectTransform::LocalRect() const {
    const Vector2 s = Size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::SizeOf(const GameObject* go) {
    if (!go)
        return {};
    // PivotOf checks in the same order, so an object with both components counts as a canvas in
    // both. Insets are left to ParentFrame.
    if (const Canvas* c = go->GetComponent<Canvas>())
        return c->Size();
    if (const RectTransform* rt = go->GetComponent<RectTransform>())
        return rt->Size();
    return {};
}

Vector2 RectTransform::PivotOf(const GameObject* go) {
    if (!go)
        return {0.5f, 0.5f};
    if (go->GetComponent<Canvas>())
        return {0.5f, 0.5f};
    if (const RectTransform* rt = go->GetComponent<RectTransform>())
        return rt->pivot();
    return {0.5f, 0.5f};
}

void RectTransform::Describe(StateWriter& out) const {
    const Vector2 a = AnchoredPosition();
    const Vector2 s = Size();
    out.Field("anchoredX", a.x);
    out.Field("anchoredY", a.y);
    out.Field("width", s.x);
    out.Field("height", s.y);
}

}  // namespace engine
