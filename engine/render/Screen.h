#pragma once
// The size of the drawing surface in pixels. The draw pass refreshes it from the render device
// every frame; with no device it keeps the last size (1280x720 to begin with).

#include "engine/core/Math.h"

namespace engine {

class Screen {
  public:
    static int width();
    static int height();
    static Vector2 Size();
    /// Set by the draw pass (and by tests); sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    static void Reset();
};

}  // namespace engine
