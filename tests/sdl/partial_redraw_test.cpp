// A frame that redraws only the part of the screen that changed must show exactly the pixels of
// the whole frame. Each frame is drawn through the window's drawer on an off-screen window with
// SDL's software renderer (which draws parts), then whole on a second such window; the two must
// agree pixel for pixel, while the drawer really drew parts. The scenes: a small one with every
// kind of call moving over a scaled background, under and over other pictures and clips, in and
// out of the screen; the map with its waiting place pulsing, in landscape and portrait; and a
// match-3 field filling, where every frame that looks different must be drawn.
// Under a display (TOVREL_TEST_GL=1) the same runs on two windows with SDL's GL renderer, which
// draws into a kept target texture and limits a part with its scissor; there the window shown
// must hold the whole frame's pixels too, where the device copied it only the part that changed.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShownPixels.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "scenes/GameScenes.h"

namespace {

using namespace engine;
using Drawn = ChangedFrameDrawer::Drawn;

enum class Renderer2d { Software, Gl };

class PartialRedraw : public ::testing::Test {
  protected:
    void Start(int width, int height, Renderer2d kind = Renderer2d::Software) {
        if (kind == Renderer2d::Gl)
            return StartGl(width, height);
        World::Reset();
        std::string error;
        platform_ = sdl::SdlPlatform::Create(sdl::PlatformConfig::Offscreen(width, height), error);
        ASSERT_NE(platform_, nullptr) << error;
        ASSERT_TRUE(platform_->Render().KeepsLastFrame());
        window_ = SDL_CreateWindow("whole", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        whole_ = std::make_unique<sdl::SdlRenderDevice>(renderer_);
        shown_ = &platform_->Render();
        RenderDevice::SetCurrent(shown_);
    }
    // Two windows of their own, drawn by SDL's GL renderer.
    void StartGl(int width, int height) {
        const char* wanted = std::getenv("TOVREL_TEST_GL");
        if (!wanted || std::string(wanted) != "1")
            GTEST_SKIP() << "set TOVREL_TEST_GL=1 under a display with GL to run";
        World::Reset();
        // An off-screen platform earlier in this process chose its drivers for the process.
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gl_ = true;
        // The window drawn in part is shown, so that what it shows can be read back.
        auto make = [&](SDL_Window*& window, SDL_Renderer*& renderer, Uint32 shown) {
            window = SDL_CreateWindow("partial", 0, 0, width, height, SDL_WINDOW_OPENGL | shown);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            ASSERT_NE(renderer, nullptr) << SDL_GetError();
            SDL_RendererInfo info;
            ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
            ASSERT_STREQ(info.name, "opengl");
        };
        make(glWindow_, glRenderer_, SDL_WINDOW_SHOWN);
        make(window_, renderer_, SDL_WINDOW_HIDDEN);
        glShown_ = std::make_unique<sdl::SdlRenderDevice>(glRenderer_);
        whole_ = std::make_unique<sdl::SdlRenderDevice>(renderer_);
        shown_ = glShown_.get();
        RenderDevice::SetCurrent(shown_);
        // The frame's target texture is made by the first frame.
        shown_->BeginFrame(Color::Black());
        shown_->EndFrame();
        ASSERT_TRUE(shown_->KeepsLastFrame());
    }
    // The game as it starts, saving into a folder of its own.
    void StartGame() {
        char folder[] = "/tmp/tovrel-partial-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        DataFolder::SetOverride(folder_);
        RegisterGameScenes();
        ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::SceneNameByBuildIndex(0)));
        Frame("the first screen");
    }
    void TearDown() override {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
        World::Reset();
        SceneManager::SetBuildList({});
        whole_.reset();
        glShown_.reset();
        for (SDL_Renderer* r : {renderer_, glRenderer_}) {
            if (r)
                SDL_DestroyRenderer(r);
        }
        for (SDL_Window* w : {window_, glWindow_}) {
            if (w)
                SDL_DestroyWindow(w);
        }
        platform_.reset();
        if (gl_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One frame: the world steps, the drawer draws what changed on the window, and the same
    // frame is drawn whole on the second window. Returns what the drawer did.
    Drawn Frame(const std::string& when, bool force = false) {
        World::Get().Step(1.0f / 60.0f);
        drawer_.DrawIfChanged(force);
        const Drawn drawn = drawer_.LastDrawn();
        RenderDevice::SetCurrent(whole_.get());
        Renderer::DrawFrame();
        RenderDevice::SetCurrent(shown_);
        if (drawn == Drawn::Part)
            ++parts_;
        ExpectSamePixels(when);
        return drawn;
    }

    void ExpectSamePixels(const std::string& when) {
        std::vector<std::uint32_t> shown;
        std::vector<std::uint32_t> full;
        int w = 0, h = 0, fw = 0, fh = 0;
        ASSERT_TRUE(shown_->ReadPixels(shown, w, h));
        ASSERT_TRUE(whole_->ReadPixels(full, fw, fh));
        ASSERT_EQ(w, fw);
        ASSERT_EQ(h, fh);
        // A frame that looks different must have been drawn.
        if (full != lastWhole_ && !lastWhole_.empty()) {
            EXPECT_NE(drawer_.LastDrawn(), Drawn::Nothing) << when << ": a changed frame not drawn";
        }
        lastWhole_ = full;
        if (gl_) {
            std::vector<std::uint32_t> window;
            ASSERT_EQ(sdl_test::ShownPixels(glWindow_, window, w, h), "");
            ASSERT_EQ(w, fw);
            ASSERT_EQ(h, fh);
            std::vector<std::uint32_t> opaque = full;
            for (std::uint32_t& p : opaque)
                p |= 0xFF000000u;
            ExpectSame(window, opaque, w, h, when + ", in the window");
        }
        ExpectSame(shown, full, w, h, when);
    }
    // On a display that promises to keep the window's pixels, a frame drawn in part is given to
    // the window in part.
    void ExpectPartsShown() {
        if (gl_ && glShown_->Presents() != sdl::WindowBuffer::Way::Whole) {
            EXPECT_GT(glShown_->PartsShown(), 0) << "the window was given only whole frames";
        }
    }
    void ExpectSame(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& full,
                    int w, int h, const std::string& when) {
        if (shown == full)
            return;
        int count = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (shown[y * w + x] != full[y * w + x]) {
                    ++count;
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        }
        const PixelRect r = drawer_.LastRegion();
        ADD_FAILURE() << when << ": " << count << " pixels differ from the whole frame, within ("
                      << x0 << "," << y0 << ")-(" << x1 << "," << y1 << "); the part drawn was ("
                      << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
    }

    std::unique_ptr<sdl::SdlPlatform> platform_;
    std::unique_ptr<sdl::SdlRenderDevice> glShown_;
    SDL_Window* glWindow_ = nullptr;
    SDL_Renderer* glRenderer_ = nullptr;
    bool gl_ = false;
    sdl::SdlRenderDevice* shown_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderDevice> whole_;
    ChangedFrameDrawer drawer_;
    std::vector<std::uint32_t> lastWhole_;
    std::string folder_;
    int parts_ = 0;
};

GameObject* WorldPicture(const std::string& name, const std::string& path, Vector2 size, Vector3 at,
                         int order, Color tint = Color::White()) {
    auto* go = GameObject::Create(name);
    go->SetPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(path, size));
    r->SetSortingOrder(order);
    r->SetColor(tint);
    return go;
}

RectTransform* UiRect(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

class PartialRedrawScene : public PartialRedraw,
                           public ::testing::WithParamInterface<Renderer2d> {};

TEST_P(PartialRedrawScene, EveryKindOfCallMovingOverAStillSceneGivesTheWholeFramesPixels) {
    Start(640, 360, GetParam());
    if (IsSkipped())
        return;
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->SetOrthographicSize(5.0f);
    // Covers the screen: drawn through the device's pre-scaled backdrop.
    WorldPicture("Backdrop", "map/background.svg", {18.5f, 10.5f}, {0, 0, 0}, -10);
    // Far larger than the screen and see-through: only the texels on the screen are handed over.
    WorldPicture("Haze", "map/cloud.svg", {40, 22}, {1.5f, -0.5f, 0}, -5, {1, 1, 1, 0.35f});
    // Across the screen's left edge, where the mover passes.
    WorldPicture("Edge", "map/place_orchard.svg", {2.3f, 3.1f}, {-8.6f, 0.9f, 0}, 3);
    WorldPicture("Below", "map/place_meadow.svg", {3.3f, 2.7f}, {-2.0f, 0.5f, 0}, 0);
    WorldPicture("Above", "map/cloud.svg", {4.1f, 2.3f}, {1.0f, 0.2f, 0}, 20,
                 {1, 0.9f, 0.8f, 0.7f});
    // Turned and mirrored, in the mover's way: the part cuts its turned copy.
    GameObject* turned = WorldPicture("Turned", "map/place_river.svg", {2.9f, 1.9f},
                                      {4.0f, -0.8f, 0}, 5, {0.9f, 1, 1, 0.9f});
    turned->SetLocalEulerAngles({0, 0, 25});
    turned->GetComponent<SpriteRenderer>()->flipX = true;
    GameObject* mover = WorldPicture("Mover", "map/place_castle.svg", {2.2f, 2.2f}, {-9, 0, 0}, 10);
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {-6, -3, 0});
    line->SetPosition(1, {0, 2.5f, 0});
    line->SetPosition(2, {6, -2, 0});
    line->startWidth = line->endWidth = 0.15f;
    line->startColor = line->endColor = {0.2f, 0.1f, 0.6f, 0.8f};

    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 1;
    // Pictures cropped to their rectangles: each draw sets a clip.
    RectTransform* still = UiRect("Still", canvas, {0, 0}, {630, 150});
    auto* image = still->gameObject()->AddComponent<Image>();
    image->SetSprite(Sprite::Create("ui/panel.svg", {4, 4}));
    image->coverRect = true;
    RectTransform* window = UiRect("Window", canvas, {-500, 250}, {290, 130});
    auto* cropped = window->gameObject()->AddComponent<Image>();
    cropped->SetSprite(Sprite::Create("map/label_plate.svg", {3, 1}));
    cropped->coverRect = true;
    auto* title = UiRect("Title", canvas, {0, 380}, {900, 120})->gameObject();
    title->AddComponent<Label>()->SetText("Tovrel");
    RectTransform* caption = UiRect("Caption", canvas, {-700, -300}, {500, 90});
    auto* label = caption->gameObject()->AddComponent<Label>();
    label->SetText("Пора в путь!");
    UiRect("Middle", canvas, {-350, -40}, {700, 110})
        ->gameObject()
        ->AddComponent<Label>()
        ->SetText("Через реку");

    EXPECT_EQ(Frame("the first frame"), Drawn::Whole);
    EXPECT_EQ(Frame("a still frame"), Drawn::Nothing);
    const int frames = 150;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / frames;
        // One thing changes a frame, in turn, so that most frames are worth drawing in part.
        switch (i % 4) {
            case 0:
            case 2: {
                // Across the screen and out past both edges, over and under other pictures.
                mover->SetPosition({-10.5f + 21.0f * t, 2.0f * std::sin(t * 12.0f), 0});
                mover->SetLocalEulerAngles({0, 0, i % 40 < 20 ? 0.0f : 9.0f * i});
                const float s = 0.8f + 0.5f * std::abs(std::sin(t * 7.0f));
                mover->SetLocalScale({s, s, 1});
                auto* r = mover->GetComponent<SpriteRenderer>();
                r->SetColor({1, 0.6f + 0.4f * t, 1, i % 30 < 15 ? 1.0f : 0.55f});
                r->flipX = i % 50 >= 35;
                break;
            }
            case 1:
                caption->SetAnchoredPosition({-700 + 9.5f * i, -300});
                label->SetText(i % 20 < 10 ? "Пора в путь!" : "Пора в путь?");
                break;
            default:
                window->SetAnchoredPosition({-500 + 7.0f * i, 250 - 3.0f * i});
                line->SetPosition(1, {std::sin(t * 5.0f) * 3, 2.5f, 0});
                break;
        }
        Frame("frame " + std::to_string(i));
    }
    EXPECT_GT(parts_, frames * 3 / 4) << "the moving things are small: most frames draw a part";
    ExpectPartsShown();
    EXPECT_EQ(Frame("a still frame at the end"), Drawn::Nothing);
    EXPECT_EQ(Frame("the window lost its pixels", true), Drawn::Whole);
}

INSTANTIATE_TEST_SUITE_P(Renderers, PartialRedrawScene,
                         ::testing::Values(Renderer2d::Software, Renderer2d::Gl),
                         [](const auto& info) {
                             return info.param == Renderer2d::Gl ? "Gl" : "Software";
                         });

// The map as a returning player sees it, its waiting place pulsing, through a pulse and more.
struct MapCase {
    int width;
    int height;
    Renderer2d renderer;
};

class PartialRedrawMap : public PartialRedraw, public ::testing::WithParamInterface<MapCase> {};

TEST_P(PartialRedrawMap, APulsingPlaceRedrawsItsPartWithTheWholeFramesPixels) {
    const MapCase& c = GetParam();
    Start(c.width, c.height, c.renderer);
    if (IsSkipped())
        return;
    StartGame();
    ASSERT_TRUE(SceneManager::LoadSceneNow("MapScene"));
    for (int i = 0; i < 60; ++i)
        Frame("the map settling, frame " + std::to_string(i));
    parts_ = 0;
    const int frames = 150;
    int drawn = 0;
    for (int i = 0; i < frames; ++i)
        drawn += Frame("the map, frame " + std::to_string(i)) != Drawn::Nothing;
    EXPECT_GT(parts_, drawn * 3 / 4) << "only the waiting place changes";
    EXPECT_LE(drawn, frames * 2 / 3) << "the pulse changes at half the frame rate";
    ExpectPartsShown();
    const PixelRect r = drawer_.LastRegion();
    EXPECT_LT(2.0f * static_cast<float>(r.width * r.height),
              0.25f * static_cast<float>(c.width * c.height))
        << "the part is about the pulsing place";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PartialRedrawMap,
                         ::testing::Values(MapCase{1280, 720, Renderer2d::Software},
                                           MapCase{540, 1170, Renderer2d::Software},
                                           MapCase{1280, 720, Renderer2d::Gl}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.renderer == Renderer2d::Gl ? "Gl" : "");
                         });

// A screen where much moves: the first level's task popup opening, then the field filling
// after it closes. Every frame that looks different is drawn, whole or in part.
TEST_F(PartialRedraw, AMovingScreenDrawsEveryFrameItChanges) {
    Start(1280, 720);
    StartGame();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Match3Game"));
    for (int i = 0; i < 60; ++i)
        Frame("the task showing, frame " + std::to_string(i));
    ASSERT_TRUE(ScriptedPointer::TapOn("TaskOkButton"));
    int drawn = 0;
    for (int i = 0; i < 120; ++i)
        drawn += Frame("the field filling, frame " + std::to_string(i)) != Drawn::Nothing;
    EXPECT_GT(drawn, 30) << "the field was seen moving";
}

}  // namespace
