// A frame whose start is the same as the one before starts from the device's copy of that start
// and draws only the rest: on the desktop device, off-screen, every such frame must hold exactly
// the pixels a full draw of it gives on a second device. Both ways of drawing are held to it:
// straight into the window (the software renderer) and through a frame texture (as on GL, by
// the software renderer here; by GL itself with TOVREL_TEST_GL=1 under a display).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "engine/ui/Label.h"

namespace present_test {
namespace {

using namespace engine;
namespace fs = std::filesystem;

enum class Drawing { Window, FrameTexture, Gl };

// A window with the game's device on it: off-screen with the software renderer, or hidden
// with GL.
struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::SdlRenderDevice> device;

    Screen(int w, int h, Drawing drawing) {
        const bool gl = drawing == Drawing::Gl;
        window = SDL_CreateWindow("snapshot", 0, 0, w, h,
                                  gl ? SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN : 0);
        if (gl)
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (window)
            renderer = SDL_CreateRenderer(window, -1,
                                          gl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
        if (renderer) {
            device = std::make_unique<sdl::SdlRenderDevice>(renderer);
            if (drawing == Drawing::FrameTexture)
                device->UseFrameTexture();
        }
    }
    ~Screen() {
        device.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
};

class PrefixSnapshotTest : public PresentTest, public ::testing::WithParamInterface<Drawing> {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        if (GetParam() == Drawing::Gl) {
            const char* wanted = std::getenv("TOVREL_TEST_GL");
            if (!wanted || std::string(wanted) != "1")
                GTEST_SKIP() << "set TOVREL_TEST_GL=1 under a display with GL to run";
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("SDL_RENDER_DRIVER");
        } else {
            sdl::UseHeadlessDrivers();
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        char dir[] = "/tmp/tovrel-snapshot-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
        WriteGradientPicture(folder_ + "/back.png", 96, 64, 0);
        WriteGradientPicture(folder_ + "/tile.png", 40, 40, 3);
        WriteGradientPicture(folder_ + "/card.png", 50, 30, 0);
        Sprite::SetArtRoot(folder_);

        shown_ = std::make_unique<Screen>(480, 320, GetParam());
        full_ = std::make_unique<Screen>(480, 320, GetParam());
        ASSERT_TRUE(shown_->device && full_->device) << SDL_GetError();
        if (GetParam() == Drawing::Gl) {
            SDL_RendererInfo info;
            ASSERT_EQ(SDL_GetRendererInfo(shown_->renderer, &info), 0);
            ASSERT_STREQ(info.name, "opengl");
        }

        // At 480x320 with this camera a world unit is 32 pixels; the screen is 15x10 units.
        MakeCamera()->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        auto sprite = [](const std::string& name, const std::string& path, Vector2 size, Vector3 at,
                         int order) {
            GameObject* go = MakeWorldTarget(name, at, "Default", order);
            go->GetComponent<SpriteRenderer>()->SetSprite(Sprite::Create(path, size));
            return go;
        };
        sprite("Back", "back.png", {16, 11}, {0, 0, 0}, 0);
        for (int i = 0; i < 6; ++i) {
            GameObject* t = sprite("Tile" + std::to_string(i), "tile.png", {2.3f, 2.3f},
                                   {-5.5f + 2.1f * static_cast<float>(i), 1.3f, 0}, 1);
            t->SetEulerAngles({0, 0, 17.0f * static_cast<float>(i)});
            t->SetLocalScale({1.0f + 0.15f * static_cast<float>(i % 3), 1, 1});
            t->GetComponent<SpriteRenderer>()->SetColor(
                {1.0f, 0.6f + 0.07f * static_cast<float>(i), 0.8f, 0.9f});
            tiles_.push_back(t);
        }

        GameObject* canvas = MakeCanvas("Canvas", 0);
        // Cropped to its rectangle: drawn inside a clip.
        GameObject* card = MakeImage("Card", canvas, {-500, -300}, {520, 260});
        card->GetComponent<Image>()->SetSprite(Sprite::Create("card.png", {1, 1}));
        card->GetComponent<Image>()->coverRect = true;
        cardImage_ = card->GetComponent<Image>();
        MakeRect("Title", canvas, {0, 380}, {900, 120})->AddComponent<Label>()->SetText("Tovrel");
        GameObject* top = MakeCanvas("Top", 1);
        mover_ = MakeImage("Mover", top, {-300, -100}, {160, 160});
        mover_->GetComponent<Image>()->SetSprite(Sprite::Create("tile.png", {1, 1}));
        counter_ = MakeRect("Count", top, {600, -380}, {400, 120})->AddComponent<Label>();
        counter_->SetText("0");
        // Across the bottom: with the counter at the top, the late changes span the screen, so
        // the frame is not drawn as a changed part alone.
        shade_ = MakeImage("Shade", top, {0, -470}, {1900, 120})->GetComponent<Image>();
    }
    void TearDown() override {
        RenderDevice::SetCurrent(nullptr);
        shown_.reset();
        full_.reset();
        PresentTest::TearDown();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_Quit();
        Sprite::SetArtRoot("");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // One frame through the drawer on the shown screen and a full draw on the other; the
    // shown screen's pixels.
    std::vector<std::uint32_t> Frame(bool force = false) {
        World::Get().Step(NullBackend::kFrameTime);
        RenderDevice::SetCurrent(shown_->device.get());
        drawn_ = drawer_.DrawIfChanged(force);
        std::vector<std::uint32_t> shown = Pixels(*shown_->device);
        RenderDevice::SetCurrent(full_->device.get());
        Renderer::DrawFrame();
        std::vector<std::uint32_t> full = Pixels(*full_->device);
        EXPECT_EQ(shown.size(), full.size());
        std::size_t wrong = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < shown.size() && i < full.size(); ++i) {
            if (shown[i] != full[i] && wrong++ == 0)
                first = i;
        }
        EXPECT_EQ(wrong, 0u) << "pixels differ from the full draw, the first at " << first;
        return shown;
    }

    static std::vector<std::uint32_t> Pixels(sdl::SdlRenderDevice& device) {
        std::vector<std::uint32_t> out;
        int w = 0;
        int h = 0;
        if (!device.ReadPixels(out, w, h))
            out.clear();
        return out;
    }

    void Resize(int w, int h) {
        SDL_SetWindowSize(shown_->window, w, h);
        SDL_SetWindowSize(full_->window, w, h);
        SDL_PumpEvents();
    }

    // The late sprite changes each frame in one of the ways play changes pieces, and so does
    // the counter drawn after everything.
    void ChangeLate(int step) {
        const float t = static_cast<float>(step);
        auto* rect = mover_->GetComponent<RectTransform>();
        rect->SetAnchoredPosition({-300 + 37.3f * t, -100 + 11.1f * t});
        rect->SetSizeDelta({160 + 7.5f * static_cast<float>(step % 4), 160});
        mover_->SetEulerAngles({0, 0, step % 3 == 0 ? 0.0f : 9.0f * t});
        mover_->GetComponent<Image>()->SetColor({1, 1 - 0.05f * t, 1, 0.7f + 0.03f * t});
        counter_->SetText(std::to_string(step * 10));
        shade_->SetColor({0, 0, 0, 0.3f + 0.01f * t});
    }

    std::string folder_;
    std::unique_ptr<Screen> shown_;
    std::unique_ptr<Screen> full_;
    ChangedFrameDrawer drawer_;
    bool drawn_ = false;
    std::vector<GameObject*> tiles_;
    GameObject* mover_ = nullptr;
    Image* cardImage_ = nullptr;
    Label* counter_ = nullptr;
    Image* shade_ = nullptr;
};

TEST_P(PrefixSnapshotTest, LateChangesStartFromTheKeptStartAndShowTheFullDrawsPixels) {
    std::vector<std::uint32_t> before = Frame();
    ASSERT_FALSE(before.empty());
    int step = 1;
    for (; step <= 8; ++step) {
        ChangeLate(step);
        std::vector<std::uint32_t> now = Frame();
        ASSERT_TRUE(drawn_);
        EXPECT_NE(now, before) << "the change shows on screen, step " << step;
        before = now;
    }
    EXPECT_EQ(drawer_.SnapshotsTaken(), 1);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), 7) << "every frame after the first change";
    EXPECT_EQ(shown_->device->FramesFromSnapshot(), 7);

    // Nothing changed: nothing drawn, and the copy stays for the next change.
    Frame();
    EXPECT_FALSE(drawn_);
    ChangeLate(step++);
    Frame();
    EXPECT_EQ(drawer_.FramesFromSnapshot(), 8);

    // Only the counter changed: the window draws that part alone, starting it from the copy
    // of the start, which still holds for the next frame that changes more. (Drawn into a
    // frame texture by the software renderer, a part is not yet the whole frame's pixels: not
    // there.)
    if (GetParam() != Drawing::FrameTexture) {
        counter_->SetText("part");
        Frame();
        EXPECT_EQ(drawer_.LastDrawn(), ChangedFrameDrawer::Drawn::Part);
        EXPECT_EQ(drawer_.FramesFromSnapshot(), 9);
        ChangeLate(step++);
        Frame();
        EXPECT_EQ(drawer_.LastDrawn(), ChangedFrameDrawer::Drawn::Whole);
        EXPECT_EQ(drawer_.FramesFromSnapshot(), 10);
    }

    // The window lost its pixels: a full frame, and the copy is made again from the next
    // change on.
    const std::int64_t resumed = drawer_.FramesFromSnapshot();
    Frame(true);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), resumed);
    for (int i = 0; i < 3; ++i) {
        ChangeLate(step++);
        Frame();
    }
    EXPECT_EQ(drawer_.SnapshotsTaken(), 2);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), resumed + 2);
}

TEST_P(PrefixSnapshotTest, AChangeInsideTheKeptStartDrawsInFullAndKeepsAShorterStart) {
    Frame();
    ChangeLate(1);
    Frame();
    ChangeLate(2);
    Frame();
    ASSERT_EQ(drawer_.FramesFromSnapshot(), 1);

    // The frame of the change keeps a copy of what stayed before it when that is worth one;
    // a change at the very start leaves the copy to the next frame.
    struct Case {
        const char* name;
        std::function<void()> change;
        int resumedAfter;  // of the two frames after the change's
    };
    // Each change comes earlier in the frame than the one before: a change after the start
    // kept is drawn from it.
    const std::vector<Case> cases{
        // Drawn inside a clip: the copy is kept before the clip is set.
        {"the cropped card tinted",
         [&] {
             cardImage_->SetColor({1, 0.5f, 0.5f, 1});
         },
         2},
        {"a tile turned",
         [&] {
             tiles_[4]->SetEulerAngles({0, 0, 33});
         },
         2},
        {"a tile tinted",
         [&] {
             tiles_[2]->GetComponent<SpriteRenderer>()->SetColor({0.2f, 1, 1, 0.5f});
         },
         2},
        {"the background colour",
         [&] {
             Camera::main()->backgroundColor = {1, 0, 0, 1};
         },
         1},
    };
    int step = 3;
    for (const Case& c : cases) {
        const std::int64_t resumed = drawer_.FramesFromSnapshot();
        const std::int64_t taken = drawer_.SnapshotsTaken();
        c.change();
        ChangeLate(step++);
        Frame();
        EXPECT_TRUE(drawn_) << c.name;
        EXPECT_EQ(drawer_.FramesFromSnapshot(), resumed) << c.name << ": drawn in full";
        for (int i = 0; i < 2; ++i) {
            ChangeLate(step++);
            Frame();
        }
        EXPECT_EQ(drawer_.SnapshotsTaken(), taken + 1) << c.name;
        EXPECT_EQ(drawer_.FramesFromSnapshot(), resumed + c.resumedAfter)
            << c.name << ": later changes start from the new copy";
    }
}

TEST_P(PrefixSnapshotTest, AResizeDropsTheKeptStart) {
    Frame();
    for (int step = 1; step <= 3; ++step) {
        ChangeLate(step);
        Frame();
    }
    ASSERT_EQ(drawer_.FramesFromSnapshot(), 2);
    Resize(400, 300);
    ChangeLate(4);
    const std::vector<std::uint32_t> resized = Frame();
    EXPECT_EQ(resized.size(), 400u * 300u);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), 2) << "the old copy does not fit the new size";
    EXPECT_EQ(shown_->device->FramesFromSnapshot(), 2);
    for (int step = 5; step <= 7; ++step) {
        ChangeLate(step);
        Frame();
    }
    EXPECT_EQ(drawer_.SnapshotsTaken(), 2);
    EXPECT_EQ(drawer_.FramesFromSnapshot(), 4);

    // A device asked for a copy that no longer fits refuses, and the frame is drawn in full.
    shown_->device->BeginFrame(Color::Black());
    ASSERT_TRUE(shown_->device->KeepSnapshot());
    shown_->device->EndFrame();
    Resize(300, 300);
    EXPECT_FALSE(shown_->device->BeginFrameFromSnapshot());
}

INSTANTIATE_TEST_SUITE_P(Device, PrefixSnapshotTest,
                         ::testing::Values(Drawing::Window, Drawing::FrameTexture, Drawing::Gl),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                             return info.param == Drawing::Gl             ? "Gl"
                                    : info.param == Drawing::FrameTexture ? "FrameTexture"
                                                                          : "Window";
                         });

}  // namespace
}  // namespace present_test
