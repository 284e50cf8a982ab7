#pragma once
// The desktop executable's flags. Parsing is kept apart from main() so that every rule
// (missing values, malformed numbers, unknown flags) can be checked without starting a window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Screen.h"

namespace engine::sdl {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool automation = false;
    /// Starts the engine demo scene instead of the game (for engine checks and screenshots).
    bool demoScene = false;
    std::optional<std::string> dataDir;
    /// A scene to go to right after the first one has set the game up (for measurements).
    std::optional<std::string> scene;
    std::optional<std::uint64_t> seed;
    int width = 1280;
    int height = 720;
    /// Pixels kept clear at the screen's edges, as a phone's notch and corners would.
    ScreenInsets safeInsets;
};

struct ParseOutcome {
    AppOptions options;
    /// One line saying what was wrong; empty when the command line was accepted.
    std::string error;
    bool Ok() const { return error.empty(); }
};

/// Parses the arguments after the program name. Flags take their value as the next argument
/// or after '=' (`--seed 7`, `--seed=7`).
ParseOutcome ParseCommandLine(const std::vector<std::string>& args);
ParseOutcome ParseCommandLine(int argc, const char* const* argv);

/// The usage text printed by --help and after a bad flag.
std::string UsageText(std::string_view program);

/// "WxH" with both sides in 1..16384; nullopt for anything else.
std::optional<std::pair<int, int>> ParseSize(std::string_view text);

/// "L,T,R,B": four whole numbers of pixels from 0 to 16384; nullopt for anything else.
std::optional<ScreenInsets> ParseInsets(std::string_view text);

}  // namespace engine::sdl
