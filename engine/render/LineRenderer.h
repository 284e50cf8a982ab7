#pragma once
// LineRenderer: a polyline through world points (or points local to its object when
// useWorldSpace is off), with a width that runs from startWidth to endWidth.

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public ComponentT<LineRenderer, Renderer> {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Grows with copies of the origin or shrinks from the end.
    void SetPositionCount(int count);
    /// Out-of-range indices log an error and change nothing.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;

    void Draw(const DrawContext& ctx) const override;
    const char* TypeName() const override { return "LineRenderer"; }
    void Describe(StateWriter& out) const override;

  private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
