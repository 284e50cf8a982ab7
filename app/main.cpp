// tovrel-tales: the desktop game.

#include <cstdio>
#include <string>

#include "app/App.h"
#include "engine/backend/sdl/CommandLine.h"

// A parse error is handled before the help and version flags, so it wins over both and exits with
// 2. Its message and usage go to stderr, while help that was asked for goes to stdout with 0.
int main(int argc, char** argv) {
    const char* program = "tovrel-tales";
    engine::sdl::ParseOutcome parsed = engine::sdl::ParseCommandLine(argc, argv);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "%s: %s\n%s", program, parsed.error.c_str(),
                     engine::sdl::UsageText(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(engine::sdl::UsageText(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("%s %s\n", program, TOVREL_VERSION);
        return 0;
    }
    return app::Run(parsed.options, program);
}
