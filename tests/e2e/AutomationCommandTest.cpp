// Point commands of the automation protocol: coordinates are carried as floats, so a value
// that is finite as a double but beyond a float is refused instead of becoming an infinity.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/backend/sdl/AutomationCommand.h"

namespace {

using engine::sdl::ParseAutomationCommand;

TEST(AutomationPoint, CoordinatesBeyondAFloatAreRefused) {
    struct Case {
        const char* args;
        bool ok;
    };
    const Case cases[] = {
        {"1e39 1e39", false}, {"0 -1e39", false},       {"3.5e38 0", false}, {"0 -3.5e38", false},
        {"1e308 1", false},   {"3.4e38 -3.4e38", true}, {"640 360", true},   {"-0.5 1e-50", true},
    };
    for (const char* command : {"tap", "press", "move", "tapworld"}) {
        for (const Case& c : cases) {
            const std::string line = std::string(command) + " " + c.args;
            SCOPED_TRACE(line);
            const auto parsed = ParseAutomationCommand(line);
            ASSERT_EQ(parsed.command.has_value(), c.ok) << parsed.error;
            if (c.ok) {
                EXPECT_TRUE(std::isfinite(parsed.command->x));
                EXPECT_TRUE(std::isfinite(parsed.command->y));
            } else {
                EXPECT_EQ(parsed.error.rfind(std::string(command) + ": ", 0), 0u) << parsed.error;
                EXPECT_NE(parsed.error.find("range"), std::string::npos) << parsed.error;
            }
        }
    }
}

}  // namespace
