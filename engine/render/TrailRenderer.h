#pragma once
// TrailRenderer: a fading line behind a moving object. It records its object's world position
// every frame (at least minVertexDistance apart); each point fades out and is
// dropped `time` seconds (scaled) after it was recorded.

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public ComponentT<TrailRenderer, Renderer> {
  public:
    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color::Clear();
    float minVertexDistance = 0.05f;

    /// Forgets every recorded point.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }

    void LateUpdate() override;
    void Draw(const DrawContext& ctx) const override;
    const char* TypeName() const override { return "TrailRenderer"; }
    void Describe(StateWriter& out) const override;

  private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace engine
