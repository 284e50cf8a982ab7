#pragma once
// PointerRouter: turns the frame's pointer events into moments of scene objects. On a press the
// topmost object with a tap area under the pointer gets OnPointerDown; on the release it gets
// OnPointerUp, and OnPointerClick when the release is over the same object (a tap). UI comes
// first (canvases by order, later siblings over earlier ones; CanvasGroups that do not block let
// the pointer through); then world objects with a tap area, by sorting layer and order of their
// renderer, then nearer z, then the newer object. A press elsewhere sends OnDeselect to the
// object pressed last. Components of a paused group that withhold the pointer get none of these
// moments (engine/core/PauseGroup.h); their object still catches the pointer.
//
// World tap areas are TapArea components (anything implementing ITapArea) plus the sources
// plugged in through AddWorldTapSource: that is how 2D colliders take part without this layer
// knowing about physics.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct WorldTapSource {
    /// Appends the objects whose tap area contains the world point.
    std::function<void(Vector2 world, std::vector<GameObject*>& hits)> hits;
    /// A world point inside the object's tap area (its centre); false when it has none.
    std::function<bool(const GameObject* go, Vector2& world)> center;
};

class PointerRouter {
  public:
    /// Plugs the router into the frame (World EarlyUpdate) once; safe to call again. Input's
    /// feed calls it, so a backend or a test that feeds the pointer needs nothing else.
    static void Install();
    /// Consumes Input's queued events and delivers them (the installed system calls this).
    static void ProcessFrame();

    /// The object a tap at this screen point would reach (pixels, origin top-left, y down), or
    /// nullptr. A UI graphic that catches the pointer without a control counts as its own object.
    static GameObject* ObjectAt(Vector2 screenPixels);
    /// Screen point (pixels, origin top-left) of the centre of the object's tap area; false
    /// when it has none (no UI graphic that catches the pointer, no world tap area), it is
    /// inactive, or a CanvasGroup above it lets the pointer through.
    static bool TapPointOf(const GameObject* go, Vector2& screenPixels);

    /// Ends the current press without a tap: its release reaches nobody. For gestures (a drag
    /// that a component has taken as a swipe) that must not also count as a tap.
    static void CancelPress();

    /// The object that received the last press (for deselect), or nullptr.
    static GameObject* Selected();
    /// Presses delivered so far, and the name of the object the last one reached (none when it
    /// reached nothing): what a press hit as the frame saw it, even if the tap removed it.
    struct PressRecord {
        long long count = 0;
        std::optional<std::string> target;
    };
    static const PressRecord& LastPress();

    /// Registers a source of world tap areas; it stays registered across World resets.
    static int AddWorldTapSource(WorldTapSource source);
    static void RemoveWorldTapSource(int id);

    /// Forgets the press and the selection (the sources stay).
    static void Reset();
};

}  // namespace engine
