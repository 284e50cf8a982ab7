// The desktop devices in this process, off-screen: picture and text caching, the frame a
// screenshot reads, and sound output including what muting really sends to the speakers.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppProcess.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Counts matching lines, not occurrences within a line. The log is shared by the whole process, so
// the fixtures clear it in SetUp to keep earlier tests out of the count.
int CountLogLines(const std::string& text) {
    int n = 0;
    for (const LogLine& line : Log::Lines()) {
        if (line.text.find(text) != std::string::npos)
            ++n;
    }
    return n;
}

class Folder {
  public:
    Folder() : path_(e2e::MakeTempDir("device")) {}
    ~Folder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test run.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// --- drawing ---

class OffscreenPlatform : public ::testing::Test {
  protected:
    // Every test gets its own 320 by 240 platform, so texture counts and cached bytes start
    // afresh. Tests that work out pixel positions rely on that size.
    void SetUp() override {
        Log::Clear();
        std::string error;
        platform_ = sdl::SdlPlatform::Create(sdl::PlatformConfig::Offscreen(320, 240), error);
        ASSERT_NE(platform_, nullptr) << error;
    }
    void TearDown() override { platform_.reset(); }

    sdl::SdlRenderDevice& Device() { return platform_->Render(); }

    // RGBA of a pixel of a saved screenshot.
    static SDL_Color PixelOf(const std::string& png, int x, int y) {
        // Loads the file anew for each pixel. A file that cannot be loaded reads as transparent
        // black, so callers assert that the screenshot was saved before they compare colours.
        SDL_Surface* loaded = IMG_Load(png.c_str());
        if (!loaded)
            return {0, 0, 0, 0};
        // RGBA32 means the bytes lie in memory as R, G, B, A whatever the machine's byte order, so
        // p[0] is red. Rows are stepped by pitch because SDL may pad them.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
        SDL_Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(s);
        return c;
    }

    // Members are destroyed in reverse order, and TearDown drops the platform earlier still, so
    // the folder outlives the device that reads pictures from it.
    Folder folder_;
    std::unique_ptr<sdl::SdlPlatform> platform_;
};

TEST_F(OffscreenPlatform, SvgIsRasterisedOncePerSizeStepWhilePngIsLoadedOnce) {
    std::string svg = folder_ / "box.svg";
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                          R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
    std::string png = folder_ / "dot.png";
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(dot, png.c_str()), 0);
    SDL_FreeSurface(dot);

    // The drawn side is the only thing that varies between calls, so a rise in the texture count
    // comes from a new size step or a new file.
    auto draw = [&](const std::string& path, float side) {
        SpriteDraw d;
        d.path = path;
        d.dest = {10, 10, side, side};
        Device().DrawSprite(d);
    };
    Device().BeginFrame(Color::Black());
    // A sprite pulsing by a few pixels keeps its raster; a much bigger one gets a sharper one.
    for (float side : {100.0f, 101.0f, 102.5f})
        draw(svg, side);
    // The sides 100, 101 and 102.5 fall into one size step and share a raster; 200 is far enough
    // away to need a second.
    EXPECT_EQ(Device().SpriteTextureCount(), 1u);
    draw(svg, 200.0f);
    EXPECT_EQ(Device().SpriteTextureCount(), 2u);
    // A PNG has fixed pixels, so drawing it at 20 and at 90 adds one texture, the third, and
    // scales it.
    draw(png, 20.0f);
    draw(png, 90.0f);
    EXPECT_EQ(Device().SpriteTextureCount(), 3u);
    Device().EndFrame();

    // A raster is at least as large as the drawn side, so it is not stretched, until 4096 is
    // reached. It may exceed the side by 15 percent at most, with 4 pixels allowed for tiny ones:
    // for 100 the answer must lie between 100 and 115, for 1 between 1 and 4.
    for (float wanted : {1.0f, 3.0f, 63.0f, 64.0f, 65.0f, 100.0f, 1000.0f, 5000.0f}) {
        int side = sdl::SdlRenderDevice::RasterSide(wanted);
        EXPECT_GE(side, std::min(wanted, 4096.0f)) << wanted;
        EXPECT_LE(side, std::max(wanted * 1.15f, 4.0f)) << wanted;
    }
}

TEST_F(OffscreenPlatform, APictureFarLargerThanTheScreenIsRasterisedCappedAndLandsInPlace) {
    // Left half red, right half blue: where the halves meet on the screen shows whether the
    // part handed over maps back to the right place.
    std::string svg = folder_ / "halves.svg";
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                          R"(<rect width="10" height="10" fill="#ff0000"/>)"
                          R"(<rect x="10" width="10" height="10" fill="#0000ff"/></svg>)";
    // The cap follows from the screen size, and turning the screen on its side leaves it
    // unchanged: 1920x1080 and 1080x1920 both give 2560.
    const int cap = sdl::SdlRenderDevice::RasterCap(320, 240);
    EXPECT_EQ(cap, 1024);
    EXPECT_EQ(sdl::SdlRenderDevice::RasterCap(1920, 1080), 2560);
    EXPECT_EQ(sdl::SdlRenderDevice::RasterCap(1080, 1920), 2560);

    struct Case {
        float left;    // where the picture starts, in screen pixels
        float width;   // drawn width (height is half of it)
        int boundary;  // the screen column where red meets blue
    };
    // The boundary is left + width / 2: -3680 + 3840 = 160, -1000 + 1200 = 200 and -90 + 250 =
    // 160. The three widths overshoot the screen by very different amounts, but each picture
    // covers all of it.
    for (const Case& c : {Case{-3840.0f + 160.0f, 7680.0f, 160}, Case{-1000.0f, 2400.0f, 200},
                          Case{-90.0f, 500.0f, 160}}) {
        Device().BeginFrame(Color::Black());
        SpriteDraw d;
        d.path = svg;
        // The height is half the width, so taking a quarter of the width from 120 centres the
        // picture on the screen's middle row. For width 500 it spans rows -5 to 245, enough to
        // cover 0 to 239.
        d.dest = {c.left, -c.width / 4.0f + 120.0f, c.width, c.width / 2.0f};
        Device().DrawSprite(d);
        Device().EndFrame();
        // Never more than the cap, whatever the drawn size.
        EXPECT_LE(Device().CachedBytes(), static_cast<std::size_t>(cap) * cap * 4) << c.width;
        std::string shot = folder_ / "halves.png";
        ASSERT_TRUE(Device().Screenshot(shot));
        // Top, middle and bottom rows are sampled to catch a vertical shift or gap. Staying 4
        // pixels off the boundary and allowing 15 levels of error leaves room for the blending
        // that scaling causes where red meets blue.
        for (int y : {0, 120, 239}) {
            SDL_Color red = PixelOf(shot, c.boundary - 4, y);
            SDL_Color blue = PixelOf(shot, c.boundary + 4, y);
            EXPECT_TRUE(red.r > 240 && red.b < 15) << c.width << " at y " << y;
            EXPECT_TRUE(blue.b > 240 && blue.r < 15) << c.width << " at y " << y;
        }
        // Red and blue are summed because only coverage matters here; an uncovered corner would
        // keep the black of the cleared frame.
        SDL_Color corner = PixelOf(shot, 319, 239);
        EXPECT_GT(corner.r + corner.b, 240) << "the picture reaches the screen's corner";
    }
}

// A large picture is made a band of rows at a time; the bands meet where the whole raster has
// the same rows: shapes, strokes and a gradient crossing them, in a box of its own units.
TEST_F(OffscreenPlatform, ALargePictureMadeInBandsHasTheWholeRastersPixels) {
    std::string svg = folder_ / "large.svg";
    std::ofstream(svg)
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="-50 10 100 100">)svg"
           R"svg(<defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%">)svg"
           R"svg(<stop offset="0%" stop-color="#2050e0"/><stop offset="100%" stop-color="#f0d040"/>)svg"
           R"svg(</linearGradient></defs><rect x="-50" y="10" width="100" height="100" fill="url(#g)"/>)svg"
           R"svg(<circle cx="0" cy="60" r="31.3" fill="#c03020" stroke="#102010" stroke-width="1.7"/>)svg"
           R"svg(<path d="M -45 15 L 40 104 L -20 100 Z" fill="#30a060" fill-opacity="0.6"/></svg>)svg";
    constexpr int kSide = 1152;  // 5 MiB of raster: two bands
    platform_.reset();
    std::string error;
    platform_ = sdl::SdlPlatform::Create(sdl::PlatformConfig::Offscreen(kSide, kSide), error);
    ASSERT_NE(platform_, nullptr) << error;
    Device().BeginFrame(Color::Black());
    SpriteDraw d;
    d.path = svg;
    d.dest = {0, 0, static_cast<float>(kSide), static_cast<float>(kSide)};
    Device().DrawSprite(d);
    Device().EndFrame();
    EXPECT_EQ(Device().CachedBytes(), static_cast<std::size_t>(kSide) * kSide * 4);
    EXPECT_EQ(Device().PicturesMadeInBands(), 1);
    std::vector<std::uint32_t> drawn;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(Device().ReadPixels(drawn, w, h));
    ASSERT_EQ(w, kSide);
    ASSERT_EQ(h, kSide);

    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, kSide, kSide);
    SDL_RWclose(rw);
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* flat = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(flat->w, kSide);
    auto whole = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(flat->pixels) +
                                                      y * flat->pitch)[x];
    };
    auto apart = [](std::uint32_t a, std::uint32_t b) {
        int most = 0;
        for (int shift : {0, 8, 16, 24})
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) -
                                           static_cast<int>((b >> shift) & 255)));
        return most;
    };
    int differing = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            differing += whole(x, y) != drawn[static_cast<std::size_t>(y) * kSide + x];
    }
    // Away from edges the bands give the whole raster's colours, on the rows where they meet
    // too (the gradient, the circle's inside); along a slanted edge the rasteriser starts its
    // walk anew in each band, which moves the edge's smoothing by a fraction of a pixel.
    EXPECT_LT(differing, kSide * kSide / 200);
    for (int y : {0, 575, 576, 577, kSide - 1}) {
        for (int x : {30, kSide / 2, kSide - 30}) {
            EXPECT_LE(apart(whole(x, y), drawn[static_cast<std::size_t>(y) * kSide + x]), 2)
                << x << "," << y;
        }
    }
    SDL_FreeSurface(flat);
}

TEST_F(OffscreenPlatform, AScenesPicturesAreLetGoBeforeTheNextSceneMakesItsFirst) {
    auto picture = [&](const std::string& name, const char* colour) {
        std::string path = folder_ / name;
        std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                            << R"(<rect width="10" height="10" fill=")" << colour << R"("/></svg>)";
        return path;
    };
    const std::string shared = picture("shared.svg", "#00ff00");
    const std::string old = picture("old.svg", "#ff0000");
    const std::string fresh = picture("fresh.svg", "#0000ff");
    auto draw = [&](const std::string& path, float side) {
        SpriteDraw d;
        d.path = path;
        d.dest = {0, 0, side, side};
        Device().DrawSprite(d);
    };
    // The scenes are empty because the test draws by hand; only the change from one to the other
    // matters to the device.
    ASSERT_TRUE(SceneManager::SetBuildList({{"First", [](Scene&) {}}, {"Second", [](Scene&) {}}}));
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    Device().BeginFrame(Color::Black());
    draw(shared, 40.0f);
    draw(old, 192.0f);
    Device().EndFrame();
    // The expected sums are exact, so these sides must be rasterised at just their drawn size: 40
    // * 40 * 4 = 6400 bytes for the shared picture and 192 * 192 * 4 = 147456 for the old one.
    const std::size_t sharedBytes = 40u * 40u * 4u;
    EXPECT_EQ(Device().CachedBytes(), sharedBytes + 192u * 192u * 4u);

    ASSERT_TRUE(SceneManager::LoadSceneNow("Second"));
    Device().BeginFrame(Color::Black());
    // The order matters: a picture of the earlier scene survives if it is drawn before the first
    // one that has to be made. Were `fresh` drawn first, `shared` would not yet count as used by
    // the new scene.
    draw(shared, 40.0f);  // kept: drawn again before the new scene's first new picture
    draw(fresh, 120.0f);
    EXPECT_EQ(Device().SpriteTextureCount(), 2u);
    EXPECT_EQ(Device().CachedBytes(), sharedBytes + 120u * 120u * 4u)
        << "the earlier scene's picture is gone while the new one is made";
    draw(old, 192.0f);  // still drawn later in that frame: made again, the same
    Device().EndFrame();
    EXPECT_EQ(Device().SpriteTextureCount(), 3u);
    std::string shot = folder_ / "scenes.png";
    ASSERT_TRUE(Device().Screenshot(shot));
    // The point 150,150 lies inside the 192 pixel square of `old` but outside the 120 pixel square
    // of `fresh`, so pure red there can only come from the picture made again.
    SDL_Color c = PixelOf(shot, 150, 150);
    EXPECT_TRUE(c.r == 255 && c.g == 0 && c.b == 0);

    // The scene list is static and outlives the fixture, so it is emptied here to keep these two
    // scenes out of later tests.
    World::Reset();
    SceneManager::SetBuildList({});
}

// SDL's software renderer cuts a rectangle's corner and size to whole pixels; GL fills the
// pixels whose centres lie inside it. The window looks the same with either.
TEST_F(OffscreenPlatform, PicturesAndRectanglesCoverThePixelsWhoseCentresTheyHold) {
    std::string png = folder_ / "white.png";
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(white, png.c_str()), 0);
    SDL_FreeSurface(white);
    // A column x is covered when left <= x + 0.5 < left + width. For left 10.6 and width 20.7 the
    // right edge is 31.3, so centres 11.5 to 30.5 are inside and columns 11 to 30 are filled. When
    // no centre is inside, `last` is one less than `first`.
    struct Case {
        float left;
        float width;
        int first;  // the first and last columns covered
        int last;
    };
    // A centre on the left or top edge is inside, one on the right or bottom edge is not.
    const Case cases[] = {{10.6f, 20.7f, 11, 30}, {10.4f, 20.2f, 10, 30}, {10.0f, 20.0f, 10, 29},
                          {10.5f, 0.9f, 10, 10},  {10.5f, 20.0f, 10, 29}, {10.7f, 0.6f, 11, 10}};
    // The same cases go through DrawSprite and FillRect, so a picture and a rectangle with equal
    // bounds must fill the same pixels.
    for (bool picture : {true, false}) {
        for (const Case& c : cases) {
            Device().BeginFrame(Color::Black());
            if (picture) {
                SpriteDraw d;
                d.path = png;
                d.dest = {c.left, c.left, c.width, c.width};
                Device().DrawSprite(d);
            } else {
                Device().FillRect({c.left, c.left, c.width, c.width}, Color::White());
            }
            Device().EndFrame();
            std::string shot = folder_ / "cover.png";
            ASSERT_TRUE(Device().Screenshot(shot));
            // One column beyond each end is read too, to catch a shape that is too wide. For the
            // empty case 11, 10 the loop still visits columns 10 and 11 and expects both to be
            // black.
            for (int x = c.first - 1; x <= c.last + 1; ++x) {
                const bool inside = x >= c.first && x <= c.last;
                // The shape is a square with the same left and top, so one range serves both axes
                // and this picks a line through its middle: (11 + 30) / 2 = 20. An empty range has
                // no middle, so `first` is used.
                const int y = c.first <= c.last ? (c.first + c.last) / 2 : c.first;
                EXPECT_EQ(PixelOf(shot, x, y).r, inside ? 255 : 0)
                    << (picture ? "picture" : "rectangle") << " at " << c.left << " column " << x;
                EXPECT_EQ(PixelOf(shot, y, x).g, inside ? 255 : 0)
                    << (picture ? "picture" : "rectangle") << " at " << c.left << " row " << x;
            }
        }
    }
}

TEST_F(OffscreenPlatform, AnUnreadablePictureDrawsNothingAndIsReportedOnce) {
    Device().BeginFrame(Color::Black());
    SpriteDraw d;
    d.path = folder_ / "missing.svg";
    d.dest = {0, 0, 50, 50};
    // Repeats within a frame and again in the next one must add no log line, so the device has to
    // remember the failure; otherwise a missing file would fill the log at frame rate.
    for (int i = 0; i < 3; ++i)
        Device().DrawSprite(d);
    Device().EndFrame();
    Device().BeginFrame(Color::Black());
    Device().DrawSprite(d);
    Device().EndFrame();
    EXPECT_EQ(CountLogLines("missing.svg"), 1);

    // The point 25,25 is inside the 50 pixel square the picture would have filled, so black there
    // means that nothing was drawn in its place.
    std::string shot = folder_ / "shot.png";
    ASSERT_TRUE(Device().Screenshot(shot));
    SDL_Color c = PixelOf(shot, 25, 25);
    EXPECT_EQ(c.r + c.g + c.b, 0);
}

TEST_F(OffscreenPlatform, ScreenshotHoldsTheFinishedFrameAndTextTakesItsColourWhenDrawn) {
    TextStyle style;
    style.pixelSize = 40;
    // Letters outside ASCII, two bytes each in UTF-8. The width check below asks for more than 10
    // pixels for each of the six, so text measured as blank or cut short fails.
    const std::string text = "әөүҗңһ";
    Vector2 size = Device().MeasureText(text, style);
    EXPECT_GT(size.x, 6 * 10.0f);
    EXPECT_GT(size.y, 30.0f);

    Device().BeginFrame(Color::FromRgb(0x102030));
    Device().FillRect({0, 0, 40, 40}, Color::FromRgb(0x0000FF));
    // Only the colour changes between the two draws. The texture count checked after the frame
    // holds at one only if colour is applied at drawing time and is no part of the cache key.
    style.color = Color::FromRgb(0xFF0000);
    Device().DrawText(text, {50, 10}, style);
    style.color = Color::FromRgb(0x00FF00);
    Device().DrawText(text, {50, 120}, style);
    Device().EndFrame();
    // One raster of the words serves both colours.
    EXPECT_EQ(Device().TextTextureCount(), 1u);

    std::string shot = folder_ / "frame.png";
    ASSERT_TRUE(Device().Screenshot(shot));
    SDL_Color rect = PixelOf(shot, 20, 20);
    EXPECT_EQ(rect.b, 255);
    EXPECT_EQ(rect.r, 0);
    // A point away from the rectangle and the words, so it shows the clear colour 0x102030: red
    // 0x10 and blue 0x30.
    SDL_Color clear = PixelOf(shot, 300, 230);
    EXPECT_EQ(clear.r, 0x10);
    EXPECT_EQ(clear.b, 0x30);

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    int red = 0;
    int green = 0;
    // Scanning starts at column 50, where the text begins, which leaves out the blue rectangle.
    // The thresholds count nearly solid pixels and skip the blended edges of the letters.
    for (int y = 0; y < s->h; ++y) {
        for (int x = 50; x < s->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
            // Row 100 separates the two lines of text, drawn at 10 and 120. Adding the comparison
            // counts a red pixel only in the upper part and a green one only in the lower, so
            // swapped colours would leave both counts low.
            if (p[0] > 200 && p[1] < 60)
                red += y < 100;
            if (p[1] > 200 && p[0] < 60)
                green += y >= 100;
        }
    }
    SDL_FreeSurface(s);
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 200);

    // A folder that does not exist is not created: the save fails and the caller learns of it from
    // the return value.
    EXPECT_FALSE(Device().Screenshot(folder_ / "no/such/folder/x.png"));
}

// --- input ---

TEST_F(OffscreenPlatform, MouseAndTouchArriveAsOnePointerInPixels) {
    // The input state is static, so events left by an earlier test would otherwise appear among
    // those collected below.
    Input::Reset();
    auto mouse = [](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // SDL reports touches as fractions of the window, while mouse positions are already pixels;
    // the platform has to bring both to the same scale.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    const SDL_Event events[] = {
        mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
        mouse(SDL_MOUSEBUTTONUP, 12, 22),
        // Other buttons and the mouse copies SDL makes of touches are not the pointer.
        mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
        mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        // The first finger is the pointer until it lifts; a second one is ignored meanwhile.
        finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
        finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
        finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f),
        finger(SDL_FINGERMOTION, 7, 0.25f, 0.75f),
        finger(SDL_FINGERUP, 8, 0.2f, 0.2f),
        finger(SDL_FINGERUP, 7, 0.25f, 0.75f),
        finger(SDL_FINGERDOWN, 8, 1.0f, 0.0f),
    };
    for (const SDL_Event& e : events)
        platform_->HandleEvent(e);

    using Kind = Input::PointerEvent::Kind;
    struct Expected {
        Kind kind;
        Vector2 at;
    };
    // Eleven events go in and six come out. Touches are scaled by 320 and 240, so 0.25, 0.75
    // becomes 80, 180. Finger 8 is ignored while finger 7 is down, and its later press counts
    // because finger 7 has lifted by then.
    const Expected expected[] = {
        {Kind::Down, {10, 20}},  {Kind::Up, {12, 22}},  {Kind::Down, {160, 120}},
        {Kind::Move, {80, 180}}, {Kind::Up, {80, 180}}, {Kind::Down, {320, 0}},
    };
    std::vector<Input::PointerEvent> got = Input::BeginFrame();
    // This must stop the test on a mismatch, because the loop indexes `expected` by the number of
    // events received.
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << i;
        EXPECT_EQ(got[i].screen, expected[i].at) << i;
    }

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    platform_->HandleEvent(key);
    key.key.repeat = 1;  // a held key repeats; it was pressed once
    platform_->HandleEvent(key);
    // A key press shows up in the frame begun after the event and lasts for that frame alone, so
    // the second BeginFrame below clears it.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    Input::Reset();
}

// --- sound ---

// A mono 16-bit WAV of a square wave at full volume.
void WriteWav(const std::string& path, double seconds, int rate = 22050) {
    // The count is cut to a whole number: 0.25 * 22050 = 5512.5 becomes 5512 samples, which is why
    // lengths are compared with a tolerance.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> data(samples);
    // The sign flips every 50 samples, which at 22050 samples a second is a tone of about 220 Hz.
    // No sample is zero, so silence in recorded output cannot come from the clip itself.
    for (std::uint32_t i = 0; i < samples; ++i)
        data[i] = (i / 50) % 2 ? 20000 : -20000;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the machine's own byte order; WAV fields are little-endian, so the
    // helper relies on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = samples * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The 16-byte format chunk, in fixed order: PCM, one channel, sample rate, bytes per second,
    // bytes per sample frame, bits per sample. With one 16-bit channel a frame is 2 bytes, so the
    // byte rate is twice the sample rate.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(data.data()), bytes);
}

// The fixture holds no device: SDL picks its audio driver from the environment when audio is
// opened, so each test sets the variable first and then makes its own device.
class AudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        wav_ = folder_ / "beep.wav";
        WriteWav(wav_, 0.25);
    }
    Folder folder_;
    std::string wav_;
};

TEST_F(AudioDeviceTest, ClipsKnowTheirLengthLoadOnceAndAMissingFileIsNoClip) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl::SdlAudioDevice device;
    ASSERT_TRUE(device.MixerOpen());
    ClipInfo clip = device.LoadClip(wav_);
    EXPECT_GT(clip.id, 0);
    EXPECT_NEAR(clip.length, 0.25f, 0.005f);
    EXPECT_EQ(device.LoadClip(wav_).id, clip.id);

    // Id 0 stands for no clip. Playing it, as done further down, stops the channel's main clip and
    // starts nothing.
    ClipInfo missing = device.LoadClip(folder_ / "nope.wav");
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(CountLogLines("nope.wav"), 1);

    // A main clip plays until stopped; a one-shot beside it does not replace it; an unknown
    // clip only stops what played.
    device.Play(3, clip.id, true, 1.0f, false);
    device.PlayOneShot(3, clip.id, 1.0f, false);
    EXPECT_TRUE(device.IsPlaying(3));
    EXPECT_FALSE(device.IsPlaying(4));
    device.Stop(3);
    EXPECT_FALSE(device.IsPlaying(3));
    device.Play(3, clip.id, true, 1.0f, true);
    EXPECT_TRUE(device.IsPlaying(3)) << "muted still counts as playing";
    device.Play(3, 0, false, 1.0f, false);
    EXPECT_FALSE(device.IsPlaying(3));
    // This clip does not loop but lasts 0.25 s, so the check right after the release would still
    // find it playing if ReleaseChannel left it alone.
    device.Play(5, clip.id, false, 1.0f, false);
    device.ReleaseChannel(5);
    EXPECT_FALSE(device.IsPlaying(5));
}

TEST_F(AudioDeviceTest, WithoutASoundDeviceTheGamePlaysOnSilently) {
    // SDL has no driver of this name, so opening audio fails just as on a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sdl::SdlAudioDevice device;
    EXPECT_GE(CountLogLines("no sound device"), 1);
    // Clips still load with their real length, so waits on a voice line keep their timing.
    ClipInfo clip = device.LoadClip(wav_);
    EXPECT_GT(clip.id, 0);
    EXPECT_NEAR(clip.length, 0.25f, 0.005f);
    device.Play(1, clip.id, false, 1.0f, false);
    device.Stop(1);
    EXPECT_FALSE(device.IsPlaying(1));
    // The environment belongs to the process, so a device made later in this run would otherwise
    // inherit the unusable driver name.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Off-screen runs open no mixer: clips keep the length the mixer would give them, WAV or Ogg.
TEST_F(AudioDeviceTest, WithoutAMixerClipsKeepTheirLengthWavAndOgg) {
    const std::string ogg = folder_ / "beep.ogg";
    const std::string convert = "sox '" + wav_ + "' '" + ogg + "' 2>/dev/null";
    // The clip has to be converted by an outside tool, so a machine where that fails skips the
    // test and reports no fault in the game.
    if (std::system(convert.c_str()) != 0)
        GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    float mixed = 0.0f;
    {
        // The block closes this device before the one without a mixer is made; `mixed` lives
        // outside it to carry the mixer's own length to the comparison below.
        sdl::SdlAudioDevice withMixer;
        ASSERT_TRUE(withMixer.MixerOpen());
        mixed = withMixer.LoadClip(ogg).length;
    }
    sdl::SdlAudioDevice device(false);
    EXPECT_FALSE(device.MixerOpen());
    EXPECT_EQ(CountLogLines("no sound device"), 0) << "nothing failed: no mixer was asked for";
    EXPECT_NEAR(device.LoadClip(wav_).length, 0.25f, 0.005f);
    ClipInfo clip = device.LoadClip(ogg);
    EXPECT_GT(clip.id, 0);
    EXPECT_NEAR(clip.length, 0.25f, 0.005f);
    EXPECT_NEAR(clip.length, mixed, 0.005f);
    device.Play(1, clip.id, false, 1.0f, false);
    // Without a mixer a clip still counts as playing once started, so game code that waits for a
    // sound to end behaves as it does with one.
    EXPECT_TRUE(device.IsPlaying(1));
    device.Stop(1);
    EXPECT_FALSE(device.IsPlaying(1));
}

// With nothing to play the output is closed (its thread would wake for every silent buffer);
// the next sound opens it again, and a muted loop is held as playing without opening it.
TEST_F(AudioDeviceTest, TheOutputClosesWhenQuietAndOpensForTheNextSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl::SdlAudioDevice device;
    ASSERT_TRUE(device.MixerOpen());
    ClipId clip = device.LoadClip(wav_).id;
    auto settleFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            device.Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    device.Play(1, clip, true, 1.0f, false);
    settleFor(2.5);
    EXPECT_FALSE(device.Suspended()) << "a loop plays on";
    device.SetMuted(1, true);
    EXPECT_TRUE(device.IsPlaying(1)) << "a muted loop still counts as playing";
    settleFor(2.5);
    EXPECT_TRUE(device.Suspended());
    EXPECT_TRUE(device.IsPlaying(1));

    device.SetMuted(1, false);
    EXPECT_FALSE(device.Suspended());
    EXPECT_TRUE(device.IsPlaying(1));
    device.Stop(1);
    EXPECT_FALSE(device.IsPlaying(1));
    settleFor(2.5);
    ASSERT_TRUE(device.Suspended());
    device.Play(2, clip, false, 1.0f, false);
    EXPECT_FALSE(device.Suspended());
    EXPECT_TRUE(device.IsPlaying(2));
    device.PlayOneShot(3, clip, 1.0f, false);
    EXPECT_TRUE(device.MixerOpen());
}

// A paused channel holds its sound where it was: it does not run out while held, keeps the
// output open, and after UnPause ends about when its rest has played. With a mixer and without.
TEST_F(AudioDeviceTest, APausedSoundWaitsWhereItWasAndGoesOnAfterUnPause) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const bool mixer : {true, false}) {
        SCOPED_TRACE(mixer ? "mixer" : "no mixer");
        sdl::SdlAudioDevice device(mixer);
        ASSERT_EQ(device.MixerOpen(), mixer);
        const ClipId clip = device.LoadClip(wav_).id;  // 0.25 s
        // The mixer marks a pause with the tick it began, so one in SDL's first millisecond
        // would not hold: a game is never that quick, a test that opens the mixer first is.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device.Play(1, clip, false, 1.0f, false);
        device.PlayOneShot(2, clip, 1.0f, false);
        device.Pause(1);
        device.Pause(2);
        for (int i = 0; i < 300; ++i) {  // 3 s: past the clip and past the quiet time
            device.Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(device.IsPlaying(1)) << "held, not run out";
        EXPECT_FALSE(device.Suspended()) << "the output waits for it";
        device.UnPause(1);
        device.UnPause(2);
        EXPECT_TRUE(device.IsPlaying(1));
        bool ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = !device.IsPlaying(1);
        }
        EXPECT_TRUE(ended) << "went on and ended";
        // A pause the next Play ends.
        device.Play(1, clip, false, 1.0f, false);
        device.Pause(1);
        device.Play(1, clip, false, 1.0f, false);
        ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = !device.IsPlaying(1);
        }
        EXPECT_TRUE(ended) << "played again, not held";
    }
}

// Bytes the disk driver wrote that are not silence.
std::size_t LoudBytes(const std::string& file, std::size_t from, std::size_t to) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Silence in
    // signed 16-bit sound is all zero bytes, so counting the others is enough.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::size_t n = 0;
    // Clamping to the file's size lets a caller pass the largest size_t to mean the end of the
    // file.
    for (std::size_t i = from; i < std::min(to, bytes.size()); ++i)
        n += bytes[i] != 0;
    return n;
}

TEST_F(AudioDeviceTest, MutingSilencesTheMainClipAndOneShotsAtTheOutput) {
    std::string out = folder_ / "heard.raw";
    // SDL's disk driver writes the mixed output to a file instead of playing it. Both variables
    // must be set before the device below opens audio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // The driver writes in real time; waiting for the file to grow keeps a busy machine from
    // turning a slow writer into a failure.
    auto sizeOf = [&] {
        // The file may not exist yet when first asked about; the error_code overload turns that
        // into size 0 instead of an exception.
        std::error_code ec;
        auto n = fs::file_size(out, ec);
        return ec ? std::size_t{0} : static_cast<std::size_t>(n);
    };
    // Gives up after 500 waits of 10 ms, about 5 s, and returns without a verdict, so the checks
    // at the end decide whether enough was written.
    auto waitForSize = [&](std::size_t bytes) {
        for (int i = 0; i < 500 && sizeOf() < bytes; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    constexpr std::size_t kStretch = 64 * 1024;  // about 0.4 s of 44.1 kHz 16-bit stereo
    std::size_t mutedEnd = 0;
    {
        sdl::SdlAudioDevice device;
        ASSERT_TRUE(device.MixerOpen());
        ClipId clip = device.LoadClip(wav_).id;
        // The main clip loops because a stretch of 0.4 s outlasts its 0.25 s; unlooped, it would
        // be over before the sound is turned on, and nothing would be heard afterwards.
        device.Play(1, clip, true, 1.0f, true);
        device.PlayOneShot(1, clip, 1.0f, true);
        waitForSize(kStretch);
        // The size is taken before unmuting, so every byte up to it was written while muted. Taken
        // afterwards, it could include loud bytes and fail the silence check.
        mutedEnd = sizeOf();
        device.SetMuted(1, false);
        waitForSize(mutedEnd + kStretch);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // An empty muted stretch would have no loud bytes either, so its size is checked first. The
    // device has been closed by now, and the file no longer grows while it is read.
    ASSERT_GT(mutedEnd, 0u);
    EXPECT_EQ(LoudBytes(out, 0, mutedEnd), 0u);
    EXPECT_GT(LoudBytes(out, mutedEnd, static_cast<std::size_t>(-1)), 1000u);
}

TEST_F(AudioDeviceTest, AStreamIsTheMixersMusicAtItsChannelsVolumeOneChannelAtATime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl::SdlAudioDevice device;
    ASSERT_TRUE(device.MixerOpen());
    const ClipInfo stream = device.LoadStream(wav_);
    ASSERT_GT(stream.id, 0);
    EXPECT_NEAR(stream.length, 0.25f, 0.005f);
    EXPECT_EQ(device.LoadStream(wav_).id, stream.id);
    EXPECT_NE(device.LoadClip(wav_).id, stream.id) << "the decoded clip is another sound";
    std::string reported;
    AudioDevice::SetMissingClipHook([&](const std::string& path) {
        reported = path;
        return false;  // not on its way: a missing file stays an error
    });
    EXPECT_EQ(device.LoadStream(folder_ / "later.ogg").id, 0);
    AudioDevice::SetMissingClipHook(nullptr);
    EXPECT_EQ(reported, folder_ / "later.ogg") << "a page fetches what could not be opened";

    auto settleFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            device.Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    device.Play(1, stream.id, true, 0.5f, false);
    EXPECT_TRUE(device.IsPlaying(1));
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    settleFor(2.5);
    EXPECT_FALSE(device.Suspended()) << "streamed music keeps the output open";
    device.SetMuted(1, true);
    EXPECT_TRUE(device.IsPlaying(1)) << "muted music is held as playing";
    EXPECT_FALSE(Mix_PlayingMusic());
    settleFor(2.5);
    EXPECT_TRUE(device.Suspended());
    device.SetMuted(1, false);
    EXPECT_TRUE(Mix_PlayingMusic()) << "unmuted, it streams again on an opened output";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    device.SetVolume(1, 1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    device.SetVolume(2, 0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME) << "another channel's volume is its own";

    device.Play(2, stream.id, true, 1.0f, false);
    EXPECT_FALSE(device.IsPlaying(1)) << "the stream went over to channel 2";
    EXPECT_TRUE(device.IsPlaying(2));
    device.Stop(1);
    EXPECT_TRUE(Mix_PlayingMusic()) << "the former owner's stop leaves it alone";
    device.Stop(2);
    EXPECT_FALSE(Mix_PlayingMusic());
    device.Play(3, stream.id, false, 1.0f, false);
    device.ReleaseChannel(3);
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(AudioDeviceTest, ALoopedStreamRunsOnAcrossItsJoinsWithoutAGap) {
    std::string out = folder_ / "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    auto sizeOf = [&] {
        std::error_code ec;
        auto n = fs::file_size(out, ec);
        return ec ? std::size_t{0} : static_cast<std::size_t>(n);
    };
    constexpr std::size_t kSecond = 44100 * 4;  // 16-bit stereo
    {
        sdl::SdlAudioDevice device;
        ASSERT_TRUE(device.MixerOpen());
        device.Play(1, device.LoadStream(wav_).id, true, 1.0f, false);
        // Four joins of the quarter-second clip, however slowly a busy machine writes.
        const std::size_t until = sizeOf() + kSecond + kSecond / 4;
        for (int i = 0; i < 500 && sizeOf() < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> left(bytes.size() / 4);
    for (std::size_t i = 0; i < left.size(); ++i)
        std::memcpy(&left[i], bytes.data() + 4 * i, 2);
    // The square wave never rests: from its first sound on, a quiet run longer than its
    // edges would be a hole at a join.
    std::size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 1000)
        ++first;
    ASSERT_LT(first + kSecond / 4, left.size()) << "the piece did not start";
    const std::size_t last = std::min(left.size(), first + kSecond / 4);
    std::size_t quiet = 0;
    std::size_t longest = 0;
    for (std::size_t i = first; i < last; ++i) {
        quiet = std::abs(left[i]) < 1000 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LE(longest, 4u);
}

}  // namespace
