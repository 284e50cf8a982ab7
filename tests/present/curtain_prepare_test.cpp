// A closed curtain over the whole screen hides the scene behind it: the window's drawer then
// draws only the curtain, has the desktop device make the pictures behind it ahead and draws the
// scene beneath into the device's kept copy, so that the curtain opens on a scene whose pictures
// are all made; a first frame likewise waits for its pictures, made ahead. Off-screen, software
// renderer.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace present_test {
namespace {

using namespace engine;
namespace fs = std::filesystem;

class CurtainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        std::string error;
        platform = sdl::SdlPlatform::Create(sdl::PlatformConfig::Offscreen(1280, 720), error);
        ASSERT_NE(platform, nullptr) << error;
        folder = fs::temp_directory_path() / ("curtain-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        World::Reset();
        platform.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void Frame() {
        World::Get().Step(1.0f / 60.0f);
        drawer->DrawIfChanged();
    }
    sdl::SdlRenderDevice& Device() { return platform->Render(); }

    std::unique_ptr<sdl::SdlPlatform> platform;
    std::unique_ptr<ChangedFrameDrawer> drawer = std::make_unique<ChangedFrameDrawer>();
    fs::path folder;
};

TEST_F(CurtainTest, PicturesBehindAClosedCurtainAreMadeAheadAndTheCurtainWaitsForThem) {
    // Large enough to be made a band at a time, over several frames' slices.
    const std::string svg = (folder / "land.svg").string();
    std::ofstream(svg)
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg"
           R"svg(<rect width="100" height="100" fill="#20a040"/>)svg"
           R"svg(<circle cx="50" cy="50" r="30" fill="#e03010"/></svg>)svg";
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->SetOrthographicSize(5.0f);
    auto* land = GameObject::Create("Land");
    land->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(svg, {30.0f, 30.0f}));

    auto* canvas = GameObject::Create("Curtain canvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 1000;
    auto* curtain = GameObject::Create("Curtain", canvas);
    auto* rect = curtain->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    curtain->AddComponent<Image>()->SetColor(Color::FromRgb(0x2B2140));

    bool ready = false;
    ChangedFrameDrawer::WhenPicturesReady([&] { ready = true; });
    EXPECT_FALSE(ready) << "a drawer shows frames: it waits for one";
    for (int i = 0; i < 600 && !ready; ++i) {
        Frame();
        if (!ready) {
            ASSERT_TRUE(drawer->Working()) << "frame " << i;
        }
    }
    ASSERT_TRUE(ready);
    EXPECT_FALSE(Device().PicturesPending());
    EXPECT_EQ(Device().SpriteTextureCount(), 1u) << "made although never drawn";
    EXPECT_EQ(Device().PicturesMadeInBands(), 1);
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(Device().ReadPixels(pixels, w, h));
    for (std::uint32_t p : pixels)
        ASSERT_EQ(p & 0xFFFFFFu, 0x2B2140u) << "only the curtain shows";

    // The curtain opens on the picture made ahead, over the copy of the scene drawn beneath
    // it: nothing is made or drawn again.
    curtain->SetActive(false);
    const std::int64_t fromCopy = drawer->FramesFromSnapshot();
    Frame();
    EXPECT_EQ(drawer->FramesFromSnapshot(), fromCopy + 1);
    EXPECT_EQ(Device().SpriteTextureCount(), 1u);
    EXPECT_EQ(Device().PicturesMadeInBands(), 1);
    ASSERT_TRUE(Device().ReadPixels(pixels, w, h));
    EXPECT_EQ(pixels[static_cast<std::size_t>(h / 2) * w + w / 2] & 0xFFFFFFu, 0xE03010u);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x20A040u);
}

TEST_F(CurtainTest, AFirstFrameWaitsForItsPicturesMadeOverSeveralCallsAndShowsThemAllMade) {
    const std::string large = (folder / "land.svg").string();
    std::ofstream(large)
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg"
           R"svg(<rect width="100" height="100" fill="#20a040"/></svg>)svg";
    const std::string small = (folder / "sun.svg").string();
    std::ofstream(small)
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)svg"
           R"svg(<circle cx="5" cy="5" r="5" fill="#e03010"/></svg>)svg";
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->SetOrthographicSize(5.0f);
    GameObject::Create("Land")->AddComponent<SpriteRenderer>()->SetSprite(
        Sprite::Create(large, {30.0f, 30.0f}));
    auto* sun = GameObject::Create("Sun");
    sun->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(small, {2.0f, 2.0f}));
    sun->GetComponent<SpriteRenderer>()->SetSortingOrder(1);
    drawer->MakePicturesBeforeFirstFrame();

    // The call that built the scene only asks for its pictures.
    Frame();
    EXPECT_EQ(drawer->LastDrawn(), ChangedFrameDrawer::Drawn::Nothing);
    EXPECT_TRUE(Device().PicturesPending());
    EXPECT_EQ(Device().SpriteTextureCount(), 0u);
    int calls = 1;
    std::size_t madeBefore = 0;
    while (drawer->Opening() && calls < 600) {
        madeBefore = Device().SpriteTextureCount();
        Frame();
        ++calls;
        if (drawer->Opening()) {
            ASSERT_EQ(drawer->LastDrawn(), ChangedFrameDrawer::Drawn::Nothing)
                << "drawn with pictures still to make, call " << calls;
            // The loops take a call that drew nothing for a still screen and slow down,
            // unless the drawer says it is busy.
            ASSERT_TRUE(drawer->Working()) << "call " << calls;
        }
    }
    ASSERT_FALSE(drawer->Opening());
    EXPECT_EQ(drawer->LastDrawn(), ChangedFrameDrawer::Drawn::Whole);
    EXPECT_GE(calls, 3);
    EXPECT_EQ(madeBefore, 2u) << "the call drawing the first frame made pictures too";
    // Both drawn from what was made ahead: the large one not made again, whole, on drawing.
    EXPECT_EQ(Device().SpriteTextureCount(), 2u);
    EXPECT_EQ(Device().PicturesMadeInBands(), 1);
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(Device().ReadPixels(pixels, w, h));
    EXPECT_EQ(pixels[static_cast<std::size_t>(h / 2) * w + w / 2] & 0xFFFFFFu, 0xE03010u);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x20A040u);
    // Later frames are the ordinary drawer's: a still screen is not drawn again.
    Frame();
    EXPECT_EQ(drawer->LastDrawn(), ChangedFrameDrawer::Drawn::Nothing);
    EXPECT_FALSE(drawer->Working());
    EXPECT_EQ(Device().PicturesMadeInBands(), 1);
}

TEST_F(CurtainTest, WithoutADrawerShowingFramesNothingWaitsForPictures) {
    drawer.reset();
    bool ready = false;
    ChangedFrameDrawer::WhenPicturesReady([&] { ready = true; });
    EXPECT_TRUE(ready);

    // A drawer let go while something waits lets it go on too.
    drawer = std::make_unique<ChangedFrameDrawer>();
    ready = false;
    ChangedFrameDrawer::WhenPicturesReady([&] { ready = true; });
    EXPECT_FALSE(ready);
    drawer.reset();
    EXPECT_TRUE(ready);
}

}  // namespace
}  // namespace present_test
