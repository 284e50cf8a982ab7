#pragma once
// Moves the camera sideways with a followed object, within the stretch of the stage the
// camera may show; height and depth stay as the scene placed the camera.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class CameraFollow : public engine::ComponentT<CameraFollow> {
  public:
    static constexpr float minCameraX = 0.0f;
    static constexpr float maxCameraX = 13.0f;

    bool IsFollowing = false;
    engine::Ref<engine::GameObject> ProjectileFollow;
    engine::Vector3 StartingPosition;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(ProjectileFollow); }

    const char* TypeName() const override { return "CameraFollow"; }
    void Describe(engine::StateWriter& out) const override;
};
