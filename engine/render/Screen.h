#pragma once
// The size of the drawing surface in pixels. The draw pass refreshes it from the render device
// every frame; with no device it keeps the last size (1280x720 to begin with).
// The safe area is the part of the screen clear of notches, rounded corners and the home
// indicator; the platform reports how far it keeps from each edge (zero on a plain window).

#include "engine/core/Math.h"

namespace engine {

/// Distances from the screen's edges, in pixels.
struct ScreenInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
  public:
    static int width();
    static int height();
    static Vector2 Size();
    /// Set by the draw pass (and by tests); sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    /// How far the safe area keeps from each edge of the screen, in pixels.
    static ScreenInsets SafeInsets();
    /// Set by the platform (and by tests); a negative or non-finite inset counts as zero.
    static void SetSafeInsets(const ScreenInsets& insets);
    /// 1280x720 with no insets.
    static void Reset();
};

}  // namespace engine
