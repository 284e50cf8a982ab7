#pragma once
// When the game cannot go on (its assets folder missing, a file it needs missing or broken),
// the player learns why: a line on standard error and, with a window on the screen, the same
// message in it until the window is closed. The process then ends with a non-zero code.

#include <string>
#include <string_view>

namespace engine::sdl {
class SdlPlatform;
}

namespace app {

/// Exit code of a run that ended because the game could not go on.
inline constexpr int kFatalExitCode = 1;

/// Checks what the game needs before its first scene (the assets folder is there); records a
/// fatal failure (engine/core/ErrorPolicy.h) naming what is missing.
void CheckBeforeStart();

/// Replaces whatever the world holds with the message on a dark screen (the window shows it
/// from the next drawn frame); `whatNow` is the last line, telling the player what to do.
void ShowFailureScreen(const std::string& why,
                       const std::string& whatNow = "Close the window to exit.");

/// Reports `why` on standard error as "<program>: cannot go on: <why>"; when `onScreen`, also
/// shows it in the window until the player closes it. Returns kFatalExitCode.
int ReportFatal(engine::sdl::SdlPlatform& platform, std::string_view program,
                const std::string& why, bool onScreen);

}  // namespace app
