/*
 * Holds the main camera at `aspect` from Awake to the first LateUpdate, then disables itself.
 */
#include "ui/DesignedAspect.h"

#include "engine/render/Camera.h"

void DesignedAspect::Awake() {
    if (engine::Camera* camera = engine::Camera::main())
        camera->SetAspect(aspect);
}

void DesignedAspect::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::main())
        camera->ResetAspect();
    SetEnabled(false);
}
