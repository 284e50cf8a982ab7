// A window whose renderer is made through GL is not hidden on its way to the screen: SDL makes
// the window again for a GL context it was not made for, and the game would take that for the
// player leaving it (and open its settings). Under a display only (TOVREL_TEST_GL=1).

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/Time.h"

namespace {

TEST(WindowStart, AGlWindowIsNotHiddenOnItsWayToTheScreen) {
    const char* wanted = std::getenv("TOVREL_TEST_GL");
    if (!wanted || std::string(wanted) != "1")
        GTEST_SKIP() << "set TOVREL_TEST_GL=1 under a display with GL to run";
    // An off-screen platform earlier in this process chose its drivers for the process.
    unsetenv("SDL_VIDEODRIVER");
    for (const char* driver : {"opengl", "opengles2"}) {
        setenv("SDL_RENDER_DRIVER", driver, 1);
        engine::Application::Reset();
        engine::sdl::PlatformConfig config;
        config.width = 640;
        config.height = 360;
        config.audio = false;
        std::string error;
        auto platform = engine::sdl::SdlPlatform::Create(config, error);
        ASSERT_NE(platform, nullptr) << driver << ": " << error;
        for (int i = 0; i < 10; ++i) {
            platform->PumpEvents();
            SDL_Delay(10);
        }
        EXPECT_EQ(engine::Application::TimesHidden(), 0) << driver;
    }
    unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
