// Which renderer draws the window: the decision from the machine's facts, and the look for a
// graphics device in a device folder made for the test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/sdl/RendererChoice.h"

namespace {

using engine::sdl::ChooseRenderer;
using engine::sdl::GraphicsDeviceIn;
using engine::sdl::RendererFacts;

struct Case {
    const char* name;
    RendererFacts facts;
    bool software;
    const char* why;  // a part of the reason the log shows
};

// Each row sets facts that pull in different directions, so the table fixes which one wins. Being
// off-screen beats a request, a request beats both the browser and forced software GL, and forced
// software GL beats a device that is present.
TEST(RendererChoice, FollowsTheRequestThenTheBrowserThenTheMachine) {
    RendererFacts gpu;
    RendererFacts noGpu;
    noGpu.graphicsDevice = false;
    // The facts are taken by value, so a row changes its own copy and gpu and noGpu stay as they
    // are for the rows after it.
    auto with = [](RendererFacts f, auto change) {
        change(f);
        return f;
    };
    const Case cases[] = {
        {"a graphics device", gpu, false, "graphics device is present"},
        {"no graphics device", noGpu, true, "no graphics device"},
        {"GL forced to software", with(gpu, [](auto& f) { f.glForcedToSoftware = true; }), true,
         "LIBGL_ALWAYS_SOFTWARE"},
        {"software asked for on a GPU", with(gpu, [](auto& f) { f.requested = "Software"; }), true,
         "SDL_RENDER_DRIVER=Software"},
        {"GL asked for without a GPU", with(noGpu, [](auto& f) { f.requested = "opengl"; }), false,
         "SDL_RENDER_DRIVER=opengl"},
        {"GL asked for though forced to software",
         with(noGpu,
              [](auto& f) {
                  // Both the missing device and the forced flag speak for software here, yet the
                  // explicit request still gets GL.
                  f.requested = "opengles2";
                  f.glForcedToSoftware = true;
              }),
         false, "SDL_RENDER_DRIVER=opengles2"},
        {"the browser, no device files", with(noGpu, [](auto& f) { f.browser = true; }), false,
         "WebGL"},
        {"the browser asked for software",
         with(noGpu,
              [](auto& f) {
                  // The browser alone gives WebGL in the row above; the request is what turns this
                  // one to software.
                  f.browser = true;
                  f.requested = "software";
              }),
         true, "SDL_RENDER_DRIVER=software"},
        {"off-screen beats a request for GL",
         with(gpu,
              [](auto& f) {
                  f.headless = true;
                  f.requested = "opengl";
              }),
         true, "off-screen"},
    };
    for (const Case& c : cases) {
        auto choice = ChooseRenderer(c.facts);
        EXPECT_EQ(choice.software, c.software) << c.name;
        // The reason is checked as well, since a wrong rule can still give the right renderer.
        EXPECT_NE(choice.why.find(c.why), std::string::npos) << c.name << ": " << choice.why;
    }
}

class DeviceFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tovrel-devices-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // is copied to root_ only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Touch(const std::string& relative) {
        std::filesystem::create_directories((root_ / relative).parent_path());
        // Ordinary one-byte files take the place of device nodes, which would need special rights
        // to create.
        std::ofstream(root_ / relative).put('\0');
    }
    bool Found() const { return GraphicsDeviceIn(root_.string()); }
    std::filesystem::path root_;
};

// The files add up in one folder: the card and by-path entries are still there at the end, so the
// render node alone turns the answer to true.
TEST_F(DeviceFolder, OnlyARenderNodeOrTheVendorDeviceCounts) {
    EXPECT_FALSE(Found()) << "no dri folder at all";
    // A display controller alone (a card node, no render node) has no GPU behind it.
    Touch("dri/card0");
    Touch("dri/by-path/platform-card");
    EXPECT_FALSE(Found());
    Touch("dri/renderD128");
    EXPECT_TRUE(Found());
}

TEST_F(DeviceFolder, TheVendorDeviceWithoutARenderNodeCounts) {
    // There is no dri folder in this test, so the vendor's control file has to be enough by
    // itself.
    Touch("nvidiactl");
    EXPECT_TRUE(Found());
}

}  // namespace
