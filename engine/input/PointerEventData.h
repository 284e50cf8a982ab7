#pragma once
// What a pointer moment tells the component that receives it.

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vector2 position;                    // screen pixels, origin bottom-left, y up
    Vector2 pressPosition;               // where the press began
    Vector3 worldPosition;               // the position through the main camera (world taps)
    GameObject* pointerPress = nullptr;  // the object the press went to
};

}  // namespace engine
