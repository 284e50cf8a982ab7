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

/// What the player can do once the game stopped: a desktop window is closed, a page reloaded.
enum class FailureNext { CloseWindow, ReloadPage };

/// The language the failure screen speaks, as an index into the game's languages: the running
/// game's, else the saved record's, else a new player's (SaveData::NewPlayerLanguage).
int FailureLanguage();

/// Replaces whatever the world holds with the message on a dark screen (the window shows it
/// from the next drawn frame): a heading and the last line, telling the player what to do, in
/// the player's language around `why`, which stays as the game wrote it.
void ShowFailureScreen(const std::string& why, FailureNext next = FailureNext::CloseWindow);

/// Reports `why` on standard error as "<program>: cannot go on: <why>"; when `onScreen`, also
/// shows it in the window until the player closes it. Returns kFatalExitCode.
int ReportFatal(engine::sdl::SdlPlatform& platform, std::string_view program,
                const std::string& why, bool onScreen);

}  // namespace app
