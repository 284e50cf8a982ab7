#pragma once
// Input: one pointer (mouse or touch) and a few keys. The backend feeds raw events as they
// arrive (Feed*); the engine's input system consumes them at the start of each frame's
// EarlyUpdate phase, so game code sees "pressed this frame" and "held" for the whole frame, and
// taps are routed to objects in event order (a press and a release in the same frame still make a
// tap).

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key { Escape, F11, Space, Enter, Back };

class Input {
  public:
    // --- fed by the backend (any time between frames) ---
    /// Pointer pressed at a screen point (pixels, origin top-left, y down).
    static void FeedPointerDown(Vector2 screen);
    static void FeedPointerMove(Vector2 screen);
    static void FeedPointerUp(Vector2 screen);
    static void FeedKey(Key key);

    // --- read by the game during a frame ---
    /// Primary button (or touch) went down / is held / went up during this frame.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    /// Pointer position in screen pixels with y pointing UP (origin bottom-left), as the game's
    /// camera conversions expect; z is 0.
    static Vector3 mousePosition();
    /// Pointer position in screen pixels, origin top-left, y down (as the backend fed it).
    static Vector2 PointerPixels();
    static bool GetKeyDown(Key key);

    /// Key by name for the automation `key` command ("Escape", "F11", ...); false if unknown.
    static bool KeyFromName(const std::string& name, Key& key);

    // --- engine side ---
    struct PointerEvent {
        enum class Kind { Down, Move, Up };
        Kind kind;
        Vector2 screen;
    };
    /// Takes the queued events and computes this frame's state. Called by the input system
    /// (registered in EarlyUpdate by the UI layer); returns the events in arrival order.
    static std::vector<PointerEvent> BeginFrame();
    /// Forgets all state and queued events (World reset, tests).
    static void Reset();
};

}  // namespace engine
