/*
 * Sets the field's x to half the view width plus this object's local x minus 7, with y and z at 0.
 */
#include "popups/AlignMatch3Field.h"

#include "engine/render/Camera.h"

void AlignMatch3Field::Awake() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !gamefield)
        return;
    const float rightEdge = camera->orthographicSize() * camera->aspect();
    gamefield->SetPosition(
        {rightEdge + gameObject()->LocalPosition().x - RIGHT_EDGE_OFFSET, 0.0f, 0.0f});
}
