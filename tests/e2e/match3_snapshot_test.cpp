// The first match-3 level in this process, drawn as the game's window draws it: through the
// drawer that draws only changed frames and starts a frame drawn whole from the device's copy
// of its unchanged start. While pieces go and come back and others move, as in a cascade, each
// frame must hold exactly the pixels of a full draw of it on a second device.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Renderer.h"
#include "m3core/models/GamefieldElement.h"
#include "scenes/GameScenes.h"

namespace {

using namespace engine;

std::vector<std::uint32_t> Pixels(sdl::SdlRenderDevice& device) {
    std::vector<std::uint32_t> out;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(device.ReadPixels(out, w, h));
    return out;
}

class Match3Snapshot : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        World::Reset();
        char dir[] = "/tmp/tovrel-m3snap-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
        DataFolder::SetOverride(folder_);
        std::string error;
        platform_ =
            sdl::SdlPlatform::Create(sdl::PlatformConfig::Offscreen(kWidth, kHeight), error);
        ASSERT_NE(platform_, nullptr) << error;
        window_ = SDL_CreateWindow("full", 0, 0, kWidth, kHeight, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        full_ = std::make_unique<sdl::SdlRenderDevice>(renderer_);
        if (GetParam()) {
            platform_->Render().UseFrameTexture();
            full_->UseFrameTexture();
        }
        RenderDevice::SetCurrent(full_.get());
        RegisterGameScenes();
        ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::SceneNameByBuildIndex(0)));
        NullBackend::RunFrames(1);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Match3Game"));
        NullBackend::RunFrames(60);
        ASSERT_TRUE(ScriptedPointer::TapOn("TaskOkButton"));
        NullBackend::RunFrames(120);  // the field has filled
    }
    void TearDown() override {
        World::Reset();
        SceneManager::SetBuildList({});
        RenderDevice::SetCurrent(nullptr);
        full_.reset();
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        platform_.reset();
        DataFolder::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    std::string folder_;
    std::unique_ptr<sdl::SdlPlatform> platform_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderDevice> full_;
};

TEST_P(Match3Snapshot, EveryFrameDrawnFromTheKeptStartIsTheFullDrawsFrame) {
    ChangedFrameDrawer drawer;
    int drawn = 0;
    int wrong = 0;
    std::vector<GameObject*> pieces;
    for (auto* e : FindObjectsOfType<Tovrel::VantleM3::Models::GamefieldElement>())
        pieces.push_back(e->gameObject());
    ASSERT_GE(pieces.size(), 8u);
    for (int frame = 0; frame < 40; ++frame) {
        // A piece goes (or comes back: one picture fewer or more, so the frame is drawn whole)
        // while another, earlier or later in the frame, moves.
        const std::size_t i = static_cast<std::size_t>(frame / 2) * 5 % pieces.size();
        pieces[pieces.size() - 1 - i]->SetActive(frame % 2 != 0);
        const Vector3 at = pieces[i]->Position();
        pieces[i]->SetPosition({at.x + (frame % 2 == 0 ? 0.07f : -0.07f), at.y, at.z});
        World::Get().Step(NullBackend::kFrameTime);
        RenderDevice::SetCurrent(&platform_->Render());
        if (!drawer.DrawIfChanged())
            continue;
        ++drawn;
        const std::vector<std::uint32_t> shown = Pixels(platform_->Render());
        RenderDevice::SetCurrent(full_.get());
        Renderer::DrawFrame();
        if (shown.empty() || shown != Pixels(*full_)) {
            ++wrong;
            ADD_FAILURE() << "frame " << frame << " differs from the full draw";
        }
        if (wrong > 3)
            break;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(drawn, 40);
    EXPECT_GE(drawer.FramesFromSnapshot(), 36)
        << "frames after the first change start from the copy";
}

INSTANTIATE_TEST_SUITE_P(Device, Match3Snapshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FrameTexture" : "Window";
                         });

}  // namespace
