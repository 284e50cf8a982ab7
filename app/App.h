#pragma once
// The desktop game: sets up the platform from the command line, picks the first scene and runs
// either the real-time frame loop or the automation session.

#include <string>
#include <string_view>

#include "engine/backend/sdl/CommandLine.h"

namespace app {

/// Runs the game until it is closed; returns the process exit code.
int Run(const engine::sdl::AppOptions& options, std::string_view program);

/// Registers the scenes to play and returns the name of the first: the game's own scenes, or
/// the engine demo when asked for (or when the build has no game scenes).
std::string RegisterScenes(bool demo);

}  // namespace app
