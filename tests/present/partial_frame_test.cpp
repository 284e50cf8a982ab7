// Which frames the window's drawer draws in part and which whole, on a device that keeps the
// last frame's pixels: a part holds where a changed call was and where it is now, only the calls
// reaching into it are played, clips stay in force, and anything it cannot pair up or that
// spoils the kept pixels draws the whole frame. (The pixels themselves: tests/sdl.)

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PresentFixture.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/ui/Image.h"

namespace present_test {
namespace {

using namespace engine;
using Drawn = ChangedFrameDrawer::Drawn;

// The null device, keeping its pixels (or not), with the parts it was asked to draw.
class KeepingDevice final : public RenderDevice {
  public:
    explicit KeepingDevice(NullRenderDevice& inner) : inner_(inner) {}
    bool keeps = true;
    std::vector<PixelRect> parts;
    std::vector<std::string> clips;  // "set" and "clear", in order, of the last frame
    Rect lastClip;

    Vector2 ScreenSize() const override { return inner_.ScreenSize(); }
    void BeginFrame(Color clear) override {
        clips.clear();
        inner_.BeginFrame(clear);
    }
    void EndFrame() override { inner_.EndFrame(); }
    bool KeepsLastFrame() const override { return keeps; }
    void BeginFrameIn(Color clear, const PixelRect& region) override {
        parts.push_back(region);
        BeginFrame(clear);
    }
    void DrawSprite(const SpriteDraw& s) override { inner_.DrawSprite(s); }
    void FillRect(const Rect& r, Color c) override { inner_.FillRect(r, c); }
    void DrawPolyline(std::span<const Vector2> p, float w, Color c) override {
        inner_.DrawPolyline(p, w, c);
    }
    Vector2 MeasureText(std::string_view t, const TextStyle& s) override {
        return inner_.MeasureText(t, s);
    }
    float LineHeight(const TextStyle& s) override { return inner_.LineHeight(s); }
    void DrawText(std::string_view t, Vector2 at, const TextStyle& s) override {
        inner_.DrawText(t, at, s);
    }
    void SetClip(const Rect& r) override {
        clips.push_back("set");
        lastClip = r;
    }
    void ClearClip() override { clips.push_back("clear"); }
    bool Screenshot(const std::string& path) override { return inner_.Screenshot(path); }

  private:
    NullRenderDevice& inner_;
};

bool Holds(const PixelRect& p, const Rect& r) {
    return static_cast<float>(p.x) <= r.x && static_cast<float>(p.y) <= r.y &&
           r.x + r.width <= static_cast<float>(p.x + p.width) &&
           r.y + r.height <= static_cast<float>(p.y + p.height);
}

class PartialFrameTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        device = std::make_unique<KeepingDevice>(backend->render);
        RenderDevice::SetCurrent(device.get());
        camera = MakeCamera();  // 72 pixels a unit on 1280x720
        near = Picture("Near", {0, 0, 0});
        far = Picture("Far", {7, 3, 0});
        ASSERT_EQ(Frame(), Drawn::Whole);
    }
    void TearDown() override {
        RenderDevice::SetCurrent(&backend->render);
        device.reset();
        PresentTest::TearDown();
    }
    static GameObject* Picture(const std::string& name, Vector3 at) {
        GameObject* go = MakeWorldTarget(name, at);
        go->GetComponent<SpriteRenderer>()->SetSprite(Sprite::Create("box.png", {1, 1}));
        return go;
    }
    Drawn Frame(bool force = false) {
        World::Get().Step(NullBackend::kFrameTime);
        drawer.DrawIfChanged(force);
        return drawer.LastDrawn();
    }
    std::vector<std::string> DrawnPaths() const {
        std::vector<std::string> paths;
        for (const SpriteDraw& s : backend->render.Sprites())
            paths.push_back(s.path + "@" + std::to_string(static_cast<int>(s.dest.x)));
        return paths;
    }

    std::unique_ptr<KeepingDevice> device;
    ChangedFrameDrawer drawer;
    Camera* camera = nullptr;
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

TEST_F(PartialFrameTest, ASmallChangeDrawsThePartWhereItWasAndIsWithTheCallsReachingIt) {
    near->SetPosition({0.5f, 0, 0});  // 36 pixels right: from 604..676 to 640..712
    ASSERT_EQ(Frame(), Drawn::Part);
    const PixelRect part = drawer.LastRegion();
    EXPECT_TRUE(Holds(part, {604, 324, 108, 72})) << part.x << "," << part.y << " " << part.width;
    EXPECT_LT(part.width, 130) << "padded by a few pixels, not more";
    // The far picture lies outside the part: not played.
    ASSERT_EQ(backend->render.Sprites().size(), 1u);
    EXPECT_EQ(backend->render.Sprites()[0].dest.x, 640.0f);
    EXPECT_EQ(Frame(), Drawn::Nothing);

    // Two changes far apart give one part holding both.
    near->SetPosition({0, 0, 0});
    far->SetPosition({7, 2.5f, 0});
    ASSERT_EQ(Frame(), Drawn::Part);
    EXPECT_TRUE(Holds(drawer.LastRegion(), {604, 324, 72, 72}));
    EXPECT_TRUE(Holds(drawer.LastRegion(), {1108, 108, 72, 108}));
    EXPECT_EQ(backend->render.Sprites().size(), 2u);
}

TEST_F(PartialFrameTest, WhatSpoilsTheKeptPixelsOrCannotBePairedDrawsTheWholeFrame) {
    struct Case {
        std::string name;
        std::function<void()> change;
        bool force = false;
    };
    const std::vector<Case> cases{
        {"the window lost its pixels", [] {}, true},
        {"resize",
         [&] {
             backend->Resize({1024, 768});
         }},
        {"another clear colour",
         [&] {
             camera->backgroundColor = {0, 0, 1, 1};
         }},
        {"a call more",
         [&] {
             Picture("More", {-3, 0, 0});
         }},
        {"a call fewer", [&] { far->SetActive(false); }},
        {"a change over most of the screen",
         [&] {
             near->SetLocalScale({13, 7, 1});
         }},
        {"a device that does not keep its pixels",
         [&] {
             device->keeps = false;
             near->SetLocalScale({1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        const std::size_t parts = device->parts.size();
        c.change();
        EXPECT_EQ(Frame(c.force), Drawn::Whole) << c.name;
        EXPECT_EQ(device->parts.size(), parts) << c.name;
        device->keeps = true;
        EXPECT_EQ(Frame(), Drawn::Nothing) << c.name;
    }
    // And after all of them a small change is a part again.
    near->SetPosition({1, 0, 0});
    EXPECT_EQ(Frame(), Drawn::Part);

    // Another device: nothing of its pixels is known.
    KeepingDevice other(backend->render);
    RenderDevice::SetCurrent(&other);
    near->SetPosition({1.2f, 0, 0});
    EXPECT_EQ(Frame(), Drawn::Whole);
    EXPECT_TRUE(other.parts.empty());
    RenderDevice::SetCurrent(device.get());
}

TEST_F(PartialFrameTest, AMovedClipDrawsWhereItWasAndIsAndClipsArePlayedInAPart) {
    GameObject* canvas = MakeCanvas();
    // Cropped to its rectangle: its draw sets a clip and clears it.
    GameObject* cropped = MakeImage("Cropped", canvas, {-600, -300}, {300, 100});
    auto* image = cropped->GetComponent<Image>();
    image->SetSprite(Sprite::Create("ui/panel.svg", {1, 1}));
    image->coverRect = true;
    ASSERT_EQ(Frame(), Drawn::Whole) << "a call more";
    const std::vector<std::string> clipsOfAWholeFrame = device->clips;
    ASSERT_EQ(clipsOfAWholeFrame, (std::vector<std::string>{"set", "clear"}));
    const Rect was = device->lastClip;

    cropped->GetComponent<RectTransform>()->SetAnchoredPosition({-570, -300});  // 20 px right
    ASSERT_EQ(Frame(), Drawn::Part);
    EXPECT_EQ(device->clips, clipsOfAWholeFrame);
    const Rect is = device->lastClip;
    ASSERT_NEAR(is.x - was.x, 20.0f, 0.01f) << "30 canvas units are 20 pixels";
    const PixelRect part = drawer.LastRegion();
    EXPECT_TRUE(Holds(part, was));
    EXPECT_TRUE(Holds(part, is));
    EXPECT_LT(part.width, 300);

    // A moved clip far from everything else still plays the clips, and nothing else.
    near->SetPosition({0.1f, 0, 0});
    ASSERT_EQ(Frame(), Drawn::Part);
    EXPECT_EQ(device->clips, clipsOfAWholeFrame) << "clips always reach the calls after them";
    ASSERT_EQ(backend->render.Sprites().size(), 1u) << "the cropped picture lies outside the part";
    EXPECT_EQ(backend->render.Sprites()[0].path, "box.png");
    EXPECT_NEAR(backend->render.Sprites()[0].dest.x, 611.2f, 0.01f);
}

}  // namespace
}  // namespace present_test
