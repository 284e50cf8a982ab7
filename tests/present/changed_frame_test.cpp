// The window's draw pass that draws only frames that differ from the one on screen: a still
// world draws once, and each kind of change (a tween, a label, a sprite's colour, a scene load,
// a resize, the window asking) draws again; what is drawn is the full draw pass's frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PresentFixture.h"
#include "engine/core/Scene.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

namespace present_test {
namespace {

using namespace engine;

class ChangedFrameTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        MakeCamera();
        sprite = MakeWorldTarget("Box", {0, 0, 0});
        sprite->GetComponent<SpriteRenderer>()->SetSprite(Sprite::Create("box.png", {1, 1}));
        GameObject* canvas = MakeCanvas();
        label = MakeRect("Title", canvas, {0, 0}, {400, 80})->AddComponent<Label>();
        label->SetText("Hello");
    }
    // One frame as the window's loop runs it: the world steps, then the drawer decides.
    bool Frame(bool force = false) {
        World::Get().Step(NullBackend::kFrameTime);
        return drawer.DrawIfChanged(force);
    }

    ChangedFrameDrawer drawer;
    GameObject* sprite = nullptr;
    Label* label = nullptr;
};

TEST_F(ChangedFrameTest, AStillWorldIsDrawnOnceAndEachChangeDrawsAgain) {
    EXPECT_TRUE(Frame()) << "the first frame is always drawn";
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_EQ(backend->render.FrameCount(), 1);

    struct Case {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"label text", [&] { label->SetText("Hello!"); }},
        {"sprite colour",
         [&] {
             sprite->GetComponent<SpriteRenderer>()->SetColor({1, 0, 0, 1});
         }},
        {"object moved",
         [&] {
             sprite->SetPosition({0.5f, 0, 0});
         }},
        {"object hidden", [&] { sprite->SetActive(false); }},
        {"resize",
         [&] {
             backend->Resize({1024, 768});
         }},
    };
    for (const Case& c : cases) {
        const int before = backend->render.FrameCount();
        c.change();
        EXPECT_TRUE(Frame()) << c.name;
        EXPECT_EQ(backend->render.FrameCount(), before + 1) << c.name;
        EXPECT_FALSE(Frame()) << "nothing changed after " << c.name;
    }
    EXPECT_TRUE(Frame(true)) << "the window lost its pixels";
}

TEST_F(ChangedFrameTest, ARunningTweenDrawsEveryFrameAndStopsWhenItEnds) {
    Frame();
    Tween::MoveLocal(sprite, {2, 0, 0}, 0.25f);
    int drawn = 0;
    int frames = 0;
    for (; frames < 15; ++frames)
        drawn += Frame() ? 1 : 0;
    EXPECT_EQ(drawn, frames) << "a moving screen draws every frame";
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Frame()) << "the tween has ended";
}

TEST_F(ChangedFrameTest, ASceneLoadDrawsAndTheFrameIsTheFullDrawPasssFrame) {
    SceneManager::SetBuildList({{"Other", [](Scene&) {
                                     auto* cam = GameObject::Create("Main Camera");
                                     cam->SetTag("MainCamera");
                                     cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
                                 }}});
    Frame();
    ASSERT_TRUE(SceneManager::LoadScene("Other"));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(backend->render.LastClear().b, 1.0f);
    EXPECT_TRUE(backend->render.Sprites().empty());
    EXPECT_FALSE(Frame());

    // What the drawer put on the device is what the plain draw pass puts there.
    label = nullptr;
    SceneManager::SetBuildList({});
    World::Reset();
    MakeCamera();
    auto* go = MakeWorldTarget("Box", {1, 1, 0});
    go->GetComponent<SpriteRenderer>()->SetSprite(Sprite::Create("box.png", {2, 1}));
    MakeRect("Caption", MakeCanvas(), {10, 20}, {300, 60})->AddComponent<Label>()->SetText("Hi");
    ChangedFrameDrawer fresh;
    World::Get().Step(NullBackend::kFrameTime);
    ASSERT_TRUE(fresh.DrawIfChanged());
    const auto sprites = backend->render.Sprites();
    const std::string text = backend->render.AllText();
    Renderer::DrawFrame();
    ASSERT_EQ(sprites.size(), backend->render.Sprites().size());
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].path, backend->render.Sprites()[0].path);
    EXPECT_EQ(sprites[0].dest.x, backend->render.Sprites()[0].dest.x);
    EXPECT_EQ(sprites[0].dest.width, backend->render.Sprites()[0].dest.width);
    EXPECT_EQ(text, backend->render.AllText());
    EXPECT_EQ(text, "Hi");
}

}  // namespace
}  // namespace present_test
