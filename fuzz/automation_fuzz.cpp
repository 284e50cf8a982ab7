// Feeds arbitrary bytes to the automation protocol's reader: split into lines as the game
// reads its input, each line parsed as a command. Every line must give a command or a short
// error; anything else is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "engine/backend/sdl/AutomationCommand.h"
#include "engine/backend/sdl/AutomationSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(fuzz::Text(data, size));
    std::string line;
    for (engine::sdl::LineRead read;
         (read = engine::sdl::ReadAutomationLine(in, line, 256)) != engine::sdl::LineRead::End;) {
        if (read == engine::sdl::LineRead::TooLong) {
            if (!line.empty())
                __builtin_trap();
            continue;
        }
        const engine::sdl::CommandParse parsed = engine::sdl::ParseAutomationCommand(line);
        if (parsed.command.has_value() == !parsed.error.empty())
            __builtin_trap();
        if (parsed.error.size() > 200)
            __builtin_trap();
    }
    return 0;
}
