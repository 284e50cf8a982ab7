// Feeds arbitrary bytes to the command line reader, as arguments split at NUL bytes. Any
// arguments must be accepted, with a window of some size, or refused with an error; anything
// else is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "engine/backend/sdl/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (const char c : fuzz::Text(data, size)) {
        if (c == '\0')
            args.emplace_back();
        else
            args.back().push_back(c);
    }
    const engine::sdl::ParseOutcome outcome = engine::sdl::ParseCommandLine(args);
    if (outcome.Ok() && (outcome.options.width <= 0 || outcome.options.height <= 0))
        __builtin_trap();
    return 0;
}
