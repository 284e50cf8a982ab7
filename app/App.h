#pragma once
// The desktop game: sets up the platform from the command line, picks the first scene and runs
// either the real-time frame loop or the automation session.

#include <string>
#include <string_view>

#include "engine/backend/sdl/CommandLine.h"

namespace engine {
class ChangedFrameDrawer;
}
namespace engine::sdl {
class SdlPlatform;
}

namespace app {

/// Whether the window has to be drawn anew whatever the scene looks like: it was exposed,
/// resized or restored, and its pixels may be gone. Call it before the events are pumped: it
/// peeks at them, so the platform still sees them.
bool WindowNeedsRedraw();

/// One real-time frame, after the window's events were pumped: the world steps by `dt` seconds
/// (a failing step is logged and the game goes on) and the frame is drawn when it changed or
/// `windowChanged`; returns whether it drew. The desktop loop and the browser's main loop both
/// call it.
bool RunFrame(engine::sdl::SdlPlatform& platform, float dt, engine::ChangedFrameDrawer& drawer,
              bool windowChanged);

/// A screen that has not changed for this many frames is taken to be still: the loop then waits
/// for input or for StillSleep() instead of stepping at the display's rate. Each wake-up costs a
/// phone's battery.
constexpr int kStillFrames = 30;
/// How long a still screen may wait before the world must step again (the next delayed call,
/// at most a fifth of a second); 0 when something is set to move.
double StillSleep();

/// Runs the game until it is closed; returns the process exit code.
int Run(const engine::sdl::AppOptions& options, std::string_view program);

/// Registers the scenes to play and returns the name of the first: the game's own scenes, or
/// the engine demo when asked for (or when the build has no game scenes).
std::string RegisterScenes(bool demo);

}  // namespace app
