// The automation protocol's numbers, written and read, printed one case a line. Built twice, by
// the desktop compiler and by the browser toolchain (whose standard library has no
// floating-point to_chars/from_chars, so other code runs there), the two outputs must be the
// same: tests/web/numbers-check.sh compares them.

#include <cstdio>
#include <limits>
#include <string>

#include "engine/backend/sdl/AutomationCommand.h"
#include "engine/backend/sdl/JsonWriter.h"

// Feeds fixed tables of values through JsonWriter and ParseAutomationCommand and prints each
// result to standard output. The first two loops write doubles and floats as one-element JSON
// arrays; the last two parse command lines and print either the parsed numbers or the parser's
// error. No result is judged here: main returns 0 whatever comes out, so a difference shows only
// when outputs are compared.
int main() {
    using engine::sdl::JsonWriter;
    // Edge cases sit beside plain values: 0.1 + 0.2 is not the same double as 0.3
    // (0.30000000000000004 against 0.29999999999999999 at 17 digits), and JSON has no literal for
    // infinity.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              100.0,
                              1920.0,
                              1080.5,
                              0.5,
                              0.25,
                              1.5e-7,
                              2.5e-5,
                              0.001,
                              1e15,
                              1e16,
                              1e17,
                              1e20,
                              123456789.0,
                              0.1 + 0.2,
                              0.3,
                              1.0 / 3.0,
                              2.0 / 3.0,
                              4.35,
                              1e-300,
                              1.7976931348623157e308,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity()};
    const float floats[] = {0.1f,   -0.1f,   0.3f,   1.0f / 3.0f, 16.666666f,
                            640.5f, 3.4e38f, 1e-20f, 123456.79f,  7.0f};
    for (double d : doubles) {
        // A fresh writer for each value, so Str() holds that one array and nothing from earlier
        // cases.
        JsonWriter w;
        w.BeginArray().Number(d).EndArray();
        // Seventeen significant digits tell any two doubles apart, so the left column identifies
        // the input exactly.
        std::printf("double %.17g -> %s\n", d, w.Str().c_str());
    }
    for (float f : floats) {
        JsonWriter w;
        w.BeginArray().Number(f).EndArray();
        // Nine digits do the same for a float.
        std::printf("float %.9g -> %s\n", static_cast<double>(f), w.Str().c_str());
    }
    // 1e400 lies above the largest double and 1e-400 below the smallest subnormal; the empty word
    // leaves "wait " with its trailing space.
    const char* words[] = {"1.5",    "0",      "-0",    "+1",       "1e3",
                           "1E-2",   ".5",     "5.",    "0x10",     "0X1p3",
                           "inf",    "-inf",   "nan",   "infinity", "1e400",
                           "-1e400", "1e-400", "1,5",   "1.5.2",    "--1",
                           "",       "e5",     "12abc", "4.2",      "0.016666666666666666"};
    for (const char* word : words) {
        const std::string line = std::string("wait ") + word;
        engine::sdl::CommandParse p = engine::sdl::ParseAutomationCommand(line);
        if (p.command) {
            std::printf("'%s' -> %.17g\n", line.c_str(), p.command->seconds);
        } else {
            std::printf("'%s' -> error: %s\n", line.c_str(), p.error.c_str());
        }
    }
    // 3.4e39 fits a double but exceeds the largest float, about 3.4e38.
    for (const char* line : {"tap 10.5 -3", "tap 1e2 +4", "move 0x1 2", "tap 3.4e39 1"}) {
        engine::sdl::CommandParse p = engine::sdl::ParseAutomationCommand(line);
        if (p.command) {
            std::printf("'%s' -> %.9g %.9g\n", line, static_cast<double>(p.command->x),
                        static_cast<double>(p.command->y));
        } else {
            std::printf("'%s' -> error: %s\n", line, p.error.c_str());
        }
    }
    return 0;
}
