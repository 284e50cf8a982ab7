#pragma once
// RectTransform: the rectangle of a UI object inside its parent's rectangle. The anchors are
// fractions of the parent rectangle; the pivot is a fraction of this rectangle; the anchored
// position is the pivot's offset from the anchor reference point; sizeDelta is the size beyond
// the anchors' span. The object's local position holds the pivot relative to the parent's
// pivot, so moving or tweening the local position moves the rectangle as well; when the
// parent's size changes (window resize), the anchored position is kept.
// A rectangle placed directly on a canvas is laid out in the screen's safe area (clear of
// notches, rounded corners and the home indicator): its anchors are fractions of that area, so
// whatever is pinned to an edge keeps clear of the cut-outs. Backgrounds, veils and curtains
// ignore the safe area and span the whole canvas.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Everything that places a rectangle in its parent, as one value.
struct RectPlacement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 position{0.0f, 0.0f};  // anchored position
    Vector2 size{100.0f, 100.0f};  // sizeDelta
    Vector2 pivot{0.5f, 0.5f};
    bool operator==(const RectPlacement&) const = default;
};

class RectTransform : public ComponentT<RectTransform> {
  public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 p);
    void SetSizeDelta(Vector2 s);
    /// Anchors, pivot, size and then the anchored position.
    void Place(const RectPlacement& p);
    void SetIgnoresSafeArea(bool ignore);

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    /// Size of the rectangle in canvas units.
    Vector2 Size() const;
    /// The rectangle in the object's local space (pivot at the origin).
    Rect LocalRect() const;
    /// Re-applies the anchored position after a change of the parent's size.
    void Sync() const;

    /// Size and pivot of the rectangle an object's children are laid out in: its RectTransform,
    /// or a canvas, or an empty rectangle.
    static Vector2 SizeOf(const GameObject* go);
    static Vector2 PivotOf(const GameObject* go);

    const char* TypeName() const override { return "RectTransform"; }
    void Describe(StateWriter& out) const override;

  private:
    // The rectangle the anchors are fractions of: the parent's, or a canvas's safe area.
    struct Frame {
        Vector2 parentSize;
        Vector2 parentPivot;
        Vector2 size;
        Vector2 shift;  // of its centre from the parent's centre
    };
    Frame ParentFrame() const;
    Vector2 AnchorOffset() const;
    void SetLayout(Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 size);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 lastOffset_;
    mutable bool synced_ = false;
    bool ignoresSafeArea_ = false;
};

}  // namespace engine
