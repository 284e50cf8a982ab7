#pragma once
// One line of the automation protocol, parsed. Kept free of any device so that the rules for
// malformed lines can be checked on their own.

#include <optional>
#include <string>
#include <string_view>

namespace engine::sdl {

struct AutomationCommand {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Press,
        Move,
        Release,
        TapWorld,
        TapOn,
        Key,
        Screenshot,
        Scene,
        Dump,
        Log,
        Quit,
    };
    Kind kind = Kind::Scene;
    double seconds = 0.0;  // Wait
    int frames = 0;        // Frames
    float x = 0.0f;        // Tap, Press, Move, TapWorld
    float y = 0.0f;
    std::string text;  // TapOn, Key, Screenshot, Dump (may be empty: the whole scene)
};

struct CommandParse {
    std::optional<AutomationCommand> command;
    std::string error;  // set when command is empty
};

/// Longest stretch a single `wait` or `frames` may advance, so that a typing slip such as
/// `wait 1e9` answers with an error instead of leaving the game stepping for days.
inline constexpr double kMaxWaitSeconds = 3600.0;
inline constexpr int kMaxFrames = 216000;
/// Frame length of automation time.
inline constexpr double kAutomationFrame = 1.0 / 60.0;

CommandParse ParseAutomationCommand(std::string_view line);

}  // namespace engine::sdl
