#pragma once
// 2D colliders as world tap areas: a tap on a collider reaches its object.

namespace engine {

/// Registers the colliders with the pointer router (once; it stays across World resets).
void AddColliderTapSource();

}  // namespace engine
