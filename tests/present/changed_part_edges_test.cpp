// The corners of drawing only what changed, each a way a frame could keep stale pixels or stop
// saving work: a part taller than wide, a turned opaque picture, a resize of one side, a clipped
// call reaching into a part, the renderer losing its textures, a call changing kind, and a part
// that starts from the kept copy of the frame's start. Frames are drawn through the window's
// drawer on an off-screen window (the software renderer, which draws parts) and whole on a
// second one; the two must agree pixel for pixel. The calls are made by hand, so that each case
// is exactly the frames it names.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GradientPicture.h"
#include "PresentFixture.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace present_test {
namespace {

using namespace engine;
using Drawn = ChangedFrameDrawer::Drawn;
namespace fs = std::filesystem;

// Draws whatever the test puts in `calls`, as one world renderer.
class HandCalls : public ComponentT<HandCalls, Renderer> {
  public:
    std::function<void(RenderDevice&)> calls;
    void Draw(const DrawContext& ctx) const override {
        if (calls)
            calls(*ctx.device);
    }
};

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::SdlRenderDevice> device;
    Screen(int w, int h) {
        window = SDL_CreateWindow("part", 0, 0, w, h, 0);
        if (window)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer)
            device = std::make_unique<sdl::SdlRenderDevice>(renderer);
    }
    ~Screen() {
        device.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
};

// Passes every call on to the window's device, counting the pictures drawn in each frame.
class CountingDevice final : public RenderDevice {
  public:
    explicit CountingDevice(RenderDevice& real) : real_(real) {}
    std::vector<std::string> drawn;  // paths of the pictures of the last frame

    Vector2 ScreenSize() const override { return real_.ScreenSize(); }
    void BeginFrame(Color clear) override {
        drawn.clear();
        real_.BeginFrame(clear);
    }
    void EndFrame() override { real_.EndFrame(); }
    bool KeepsLastFrame() const override { return real_.KeepsLastFrame(); }
    void BeginFrameIn(Color clear, const PixelRect& region) override {
        drawn.clear();
        real_.BeginFrameIn(clear, region);
    }
    void DrawSprite(const SpriteDraw& s) override {
        drawn.push_back(s.path);
        real_.DrawSprite(s);
    }
    void FillRect(const Rect& r, Color c) override { real_.FillRect(r, c); }
    void DrawPolyline(std::span<const Vector2> p, float w, Color c) override {
        real_.DrawPolyline(p, w, c);
    }
    Vector2 MeasureText(std::string_view t, const TextStyle& s) override {
        return real_.MeasureText(t, s);
    }
    float LineHeight(const TextStyle& s) override { return real_.LineHeight(s); }
    void DrawText(std::string_view t, Vector2 at, const TextStyle& s) override {
        real_.DrawText(t, at, s);
    }
    Rect TextBounds(std::string_view t, Vector2 at, const TextStyle& s) override {
        return real_.TextBounds(t, at, s);
    }
    void SetClip(const Rect& r) override { real_.SetClip(r); }
    void ClearClip() override { real_.ClearClip(); }
    bool KeepSnapshot() override { return real_.KeepSnapshot(); }
    bool BeginFrameFromSnapshot() override {
        drawn.clear();
        return real_.BeginFrameFromSnapshot();
    }
    bool BeginFrameInFromSnapshot(const PixelRect& region) override {
        drawn.clear();
        return real_.BeginFrameInFromSnapshot(region);
    }
    void DropSnapshot() override { real_.DropSnapshot(); }
    bool Screenshot(const std::string& path) override { return real_.Screenshot(path); }

  private:
    RenderDevice& real_;
};

SpriteDraw Picture(const std::string& path, Rect dest, float degrees = 0.0f) {
    SpriteDraw s;
    s.path = path;
    s.dest = dest;
    s.rotationDegrees = degrees;
    return s;
}

class ChangedPartEdges : public PresentTest {
  protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    void SetUp() override {
        PresentTest::SetUp();
        sdl::UseHeadlessDrivers();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        char dir[] = "/tmp/tovrel-part-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
        WriteGradientPicture(folder_ + "/back.png", 96, 64);
        WriteGradientPicture(folder_ + "/card.png", 50, 50);
        WriteGradientPicture(folder_ + "/strip.png", 120, 20);
        artRoot_ = Sprite::ArtRoot();
        Sprite::SetArtRoot(folder_);
        shown_ = std::make_unique<Screen>(kWidth, kHeight);
        full_ = std::make_unique<Screen>(kWidth, kHeight);
        ASSERT_TRUE(shown_->device && full_->device) << SDL_GetError();
        ASSERT_TRUE(shown_->device->KeepsLastFrame()) << "the window keeps its pixels";
        device_ = shown_->device.get();
        MakeCamera()->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        hand_ = GameObject::Create("Hand")->AddComponent<HandCalls>();
    }
    void TearDown() override {
        RenderDevice::SetCurrent(nullptr);
        shown_.reset();
        full_.reset();
        PresentTest::TearDown();
        SDL_Quit();
        Sprite::SetArtRoot(artRoot_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // One frame through the drawer on the shown window and whole on the other; what the
    // drawer did. Every pixel must agree.
    Drawn Frame(const std::string& when, bool force = false) {
        World::Get().Step(NullBackend::kFrameTime);
        RenderDevice::SetCurrent(device_);
        drawer_.DrawIfChanged(force);
        RenderDevice::SetCurrent(full_->device.get());
        Renderer::DrawFrame();
        std::vector<std::uint32_t> shown;
        std::vector<std::uint32_t> full;
        int w = 0, h = 0, fw = 0, fh = 0;
        EXPECT_TRUE(shown_->device->ReadPixels(shown, w, h));
        EXPECT_TRUE(full_->device->ReadPixels(full, fw, fh));
        EXPECT_EQ(w, fw) << when;
        EXPECT_EQ(h, fh) << when;
        std::size_t wrong = 0;
        int firstX = -1, firstY = -1;
        for (std::size_t i = 0; i < shown.size() && i < full.size(); ++i) {
            if (shown[i] != full[i] && wrong++ == 0) {
                firstX = static_cast<int>(i % static_cast<std::size_t>(w));
                firstY = static_cast<int>(i / static_cast<std::size_t>(w));
            }
        }
        const PixelRect r = drawer_.LastRegion();
        EXPECT_EQ(wrong, 0u) << when << ": pixels differ from the whole frame, the first at ("
                             << firstX << "," << firstY << "); the part drawn was (" << r.x << ","
                             << r.y << " " << r.width << "x" << r.height << ")";
        return drawer_.LastDrawn();
    }

    void Resize(int w, int h) {
        SDL_SetWindowSize(shown_->window, w, h);
        SDL_SetWindowSize(full_->window, w, h);
        SDL_PumpEvents();
    }

    std::string folder_;
    std::string artRoot_;
    std::unique_ptr<Screen> shown_;
    std::unique_ptr<Screen> full_;
    RenderDevice* device_ = nullptr;
    HandCalls* hand_ = nullptr;
    ChangedFrameDrawer drawer_;
};

TEST_F(ChangedPartEdges, APartTallerThanWideDrawsTheStillPictureInItsLowerHalf) {
    float x = 210;
    hand_->calls = [&](RenderDevice& d) {
        d.DrawSprite(Picture("strip.png", {195, 220, 90, 50}));  // still, low down
        d.DrawSprite(Picture("card.png", {x, 20, 24, 270}));     // a tall thin mover
    };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    for (int i = 1; i <= 4; ++i) {
        x += 4;
        EXPECT_EQ(Frame("moved " + std::to_string(i)), Drawn::Part);
        const PixelRect r = drawer_.LastRegion();
        EXPECT_GT(r.height, 4 * r.width) << "the case is a tall part";
        EXPECT_GT(220, r.y + r.width) << "the still picture lies below the part's width";
    }
}

TEST_F(ChangedPartEdges, ATurnedOpaquePictureLeavesNoCornersBehind) {
    float degrees = 30;
    float x = 200;
    hand_->calls = [&](RenderDevice& d) {
        d.DrawSprite(Picture("back.png", {0, 0, kWidth, kHeight}));
        d.DrawSprite(Picture("card.png", {x, 120, 80, 80}, degrees));
    };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    // Turning on the spot from 30 to 45 degrees, then moving while turned.
    for (int i = 1; i <= 5; ++i) {
        degrees += 3;
        EXPECT_EQ(Frame("turned to " + std::to_string(degrees)), Drawn::Part);
    }
    for (int i = 1; i <= 3; ++i) {
        x += 5;
        EXPECT_EQ(Frame("moved " + std::to_string(i)), Drawn::Part);
    }
}

TEST_F(ChangedPartEdges, AResizeOfOneSideDrawsTheNextFrameWhole) {
    // Nothing on the screen depends on its size: only the resize can tell the drawer.
    hand_->calls = [](RenderDevice& d) { d.FillRect({20, 20, 100, 60}, {1, 0.5f, 0, 1}); };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    ASSERT_EQ(Frame("a still frame"), Drawn::Nothing);
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {{"taller (an address bar hiding)", kWidth, kHeight + 60},
                          {"shorter (the bottom edge dragged)", kWidth, kHeight - 40},
                          {"wider", kWidth + 50, kHeight - 40}};
    for (const Case& c : cases) {
        Resize(c.w, c.h);
        EXPECT_EQ(Frame(c.name), Drawn::Whole) << c.name;
        EXPECT_EQ(Frame(std::string(c.name) + ", then still"), Drawn::Nothing);
    }
}

TEST_F(ChangedPartEdges, AClippedCallReachingIntoAPartChangesNothingOutsideItsClip) {
    float x = 230;
    hand_->calls = [&](RenderDevice& d) {
        d.DrawSprite(Picture("back.png", {0, 0, kWidth, kHeight}));
        // A picture much wider than its clip, reaching under the mover; the clip stays far
        // from it.
        d.SetClip({40, 40, 100, 60});
        d.DrawSprite(Picture("strip.png", {0, 40, 360, 60}));
        d.ClearClip();
        d.FillRect({x, 55, 20, 20}, {1, 1, 1, 1});
    };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    for (int i = 1; i <= 3; ++i) {
        x += 6;
        EXPECT_EQ(Frame("moved " + std::to_string(i)), Drawn::Part);
    }
}

TEST_F(ChangedPartEdges, LostTexturesDrawTheNextFrameWhole) {
    float x = 100;
    hand_->calls = [&](RenderDevice& d) {
        d.DrawSprite(Picture("back.png", {0, 0, kWidth, kHeight}));
        d.FillRect({x, 100, 20, 20}, {1, 1, 1, 1});
    };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    x += 5;
    ASSERT_EQ(Frame("a small change"), Drawn::Part);
    struct Case {
        const char* name;
        bool change;
    };
    for (const Case c : {Case{"with a small change", true}, Case{"with nothing changed", false}}) {
        SCOPED_TRACE(c.name);
        SDL_Event reset{};
        reset.type = SDL_RENDER_TARGETS_RESET;
        ASSERT_EQ(SDL_PushEvent(&reset), 1) << SDL_GetError();
        SDL_FlushEvent(SDL_RENDER_TARGETS_RESET);
        EXPECT_FALSE(device_->KeepsLastFrame()) << "its last frame is gone with the textures";
        if (c.change)
            x += 5;
        EXPECT_EQ(Frame("after the reset"), Drawn::Whole);
        EXPECT_TRUE(device_->KeepsLastFrame()) << "a whole frame is kept again";
        x += 5;
        EXPECT_EQ(Frame("a small change after that"), Drawn::Part);
    }
}

TEST_F(ChangedPartEdges, ACallChangingKindDrawsTheFrameWhole) {
    bool clipped = true;
    hand_->calls = [&](RenderDevice& d) {
        d.DrawSprite(Picture("back.png", {0, 0, kWidth, kHeight}));
        // The same number of calls either way: a clip, or a small picture in its slot.
        if (clipped)
            d.SetClip({100, 100, 60, 60});
        else
            d.DrawSprite(Picture("card.png", {300, 200, 20, 20}));
        d.DrawSprite(Picture("strip.png", {80, 80, 200, 120}));
        d.ClearClip();
    };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    clipped = false;
    EXPECT_EQ(Frame("the clip became a picture"), Drawn::Whole);
    clipped = true;
    EXPECT_EQ(Frame("and back"), Drawn::Whole);
}

TEST_F(ChangedPartEdges, APartFromTheKeptStartDoesNotDrawTheStartAgain) {
    CountingDevice counting(*shown_->device);
    device_ = &counting;
    Rect mover{20, 20, 40, 40};
    Rect counter{400, 260, 30, 20};
    hand_->calls = [&](RenderDevice& d) {
        // Two pictures over the whole screen: a start worth a copy.
        d.DrawSprite(Picture("back.png", {0, 0, kWidth, kHeight}));
        d.DrawSprite(Picture("strip.png", {-20, -10, kWidth + 40, kHeight + 20}));
        d.DrawSprite(Picture("card.png", mover));
        d.DrawSprite(Picture("card.png", counter));
    };
    ASSERT_EQ(Frame("the first frame"), Drawn::Whole);
    // Both late pictures move across the screen: a whole frame, which keeps a copy of the start.
    mover.x += 200;
    counter.x -= 200;
    ASSERT_EQ(Frame("a wide change"), Drawn::Whole);
    ASSERT_EQ(drawer_.SnapshotsTaken(), 1);
    const std::vector<std::string> late{"card.png"};

    counter.y -= 3;
    ASSERT_EQ(Frame("the counter alone"), Drawn::Part);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), 1);
    EXPECT_EQ(counting.drawn, late) << "only the counter is drawn; the start is copied";

    mover.x -= 200;
    counter.x += 200;
    ASSERT_EQ(Frame("a wide change again"), Drawn::Whole);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), 2);
    EXPECT_EQ(counting.drawn, (std::vector<std::string>{"card.png", "card.png"}));
}

}  // namespace
}  // namespace present_test
