/*
 * Copies the followed object's x, clamped to the stage limits, onto the camera at each update,
 * while y and z keep the values read in Start; losing the followed object switches following off.
 */
#include "catapult/CameraFollow.h"

#include "engine/core/GameObject.h"

void CameraFollow::Start() {
    StartingPosition = gameObject()->Position();
}

void CameraFollow::Update() {
    if (!IsFollowing)
        return;
    engine::GameObject* followed = ProjectileFollow.Get();
    if (!followed) {
        IsFollowing = false;
        return;
    }
    const float x = engine::math::Clamp(followed->Position().x, minCameraX, maxCameraX);
    gameObject()->SetPosition({x, StartingPosition.y, StartingPosition.z});
}

void CameraFollow::OnDestroy() {
    ProjectileFollow.Reset();
}

void CameraFollow::Describe(engine::StateWriter& out) const {
    out.Field("IsFollowing", IsFollowing);
}
