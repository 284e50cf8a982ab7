/*
 * Overrides the camera's aspect in Awake; the first LateUpdate resets it and disables the
 * component, so this happens once.
 */
#include "popups/DesignedRatio.h"

#include "engine/render/Camera.h"

void DesignedRatio::Awake() {
    if (engine::Camera* camera = engine::Camera::main())
        camera->SetAspect(aspect);
}

void DesignedRatio::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::main())
        camera->ResetAspect();
    SetEnabled(false);
}
