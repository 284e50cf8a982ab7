/*
 * Builds small scenes, runs frames on the null backend and compares the sprites and lines it
 * recorded with values worked out by hand. The fixture's camera gives the sprite and line tests
 * one fixed scale from world units to pixels. A change to a component shows in the recorded draws
 * once a frame has run, and the lists then describe the latest frame, not a history. The canvas
 * tests read layout and scale from the objects themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TrailRenderer.h"

namespace present_test {
namespace {

using engine::GameObject;
using engine::NullBackend;
using engine::Sprite;
using engine::SpriteRenderer;

class RenderTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        MakeCamera();  // size 5 on 720 px: 72 px a world unit
    }
    // The sprite measures 2x1 units and its path is the object's name plus ".svg", which is how
    // DrawnSprites tells the renderers apart.
    static SpriteRenderer* MakeSprite(const std::string& name, const std::string& layer, int order,
                                      engine::Vector3 at = {}) {
        GameObject* go = GameObject::Create(name);
        go->SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Create(name + ".svg", {2, 1}));
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }
    // Runs a frame first, so that changes made just before the call are included, then returns the
    // paths in drawing order, the topmost last.
    std::vector<std::string> DrawnSprites() {
        NullBackend::RunFrames(1);
        std::vector<std::string> out;
        for (const auto& s : backend->render.Sprites())
            out.push_back(s.path);
        return out;
    }
};

// The layer decides before the order does: sky has order 10 yet comes first because Background
// lies below Default, and front has -5 yet comes last. Within Default, -1 goes before 3.
TEST_F(RenderTest, DrawsEnabledRenderersByLayerThenOrder) {
    MakeSprite("front", "Foreground", -5);
    MakeSprite("high", "Default", 3);
    MakeSprite("sky", "Background", 10);
    MakeSprite("low", "Default", -1);
    SpriteRenderer* hidden = MakeSprite("hidden", "Default", 0);
    // Either switch keeps a sprite out of the frame: the renderer's own, or its object's. With
    // order 0 both would otherwise appear between low and high.
    hidden->SetEnabled(false);
    SpriteRenderer* gone = MakeSprite("gone", "Default", 0);
    gone->gameObject()->SetActive(false);
    EXPECT_EQ(DrawnSprites(),
              (std::vector<std::string>{"sky.svg", "low.svg", "high.svg", "front.svg"}));

    hidden->SetEnabled(true);
    hidden->SetSortingLayerName("Overlay");
    EXPECT_EQ(DrawnSprites().back(), "hidden.svg");
}

TEST_F(RenderTest, UnknownLayersFallBackToDefault) {
    SpriteRenderer* r = MakeSprite("x", "Nowhere", 0);
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_TRUE(engine::Log::Contains("\"Nowhere\""));
}

// World y grows upwards from the screen centre (640, 360), so (1, -1) lands at 640 + 72 and 360 +
// 72. The rectangle is recorded unrotated and with a positive size; mirroring and rotation travel
// in fields of their own.
TEST_F(RenderTest, SpritesArePlacedScaledAndTurnedThroughTheCamera) {
    SpriteRenderer* r = MakeSprite("bottle", "Default", 0, {1, -1, 0});
    r->gameObject()->SetLocalScale({-1.5f, 1, 1});
    r->gameObject()->SetEulerAngles({0, 0, 30});
    r->SetColor({1, 0, 0, 0.5f});
    NullBackend::RunFrames(1);
    ASSERT_EQ(backend->render.Sprites().size(), 1u);
    const engine::SpriteDraw& d = backend->render.Sprites()[0];
    // Centre (1, -1) is (712, 432) from the top-left; 2x1 units at scale 1.5 is 216x72 px.
    EXPECT_NEAR(d.dest.x + d.dest.width / 2, 712, 1e-3);
    EXPECT_NEAR(d.dest.y + d.dest.height / 2, 432, 1e-3);
    EXPECT_NEAR(d.dest.width, 216, 1e-3);
    EXPECT_NEAR(d.dest.height, 72, 1e-3);
    EXPECT_TRUE(d.flipX);                     // a negative scale mirrors
    EXPECT_FLOAT_EQ(d.rotationDegrees, -30);  // counter-clockwise in the world, y down on screen
    EXPECT_EQ(d.tint, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(backend->render.LastClear(), engine::Camera::main()->backgroundColor);
}

TEST_F(RenderTest, LinesAreDrawnThroughTheirPointsInPixels) {
    auto* line = GameObject::Create("Trajectory")->AddComponent<engine::LineRenderer>();
    // The count has to be set before the points: SetPosition does not grow the list, so the write
    // to index 3 leaves three points.
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {1, 1, 0});
    line->SetPosition(2, {2, 0, 0});
    line->SetPosition(3, {9, 9, 0});  // out of range: refused
    line->startWidth = line->endWidth = 0.5f;
    NullBackend::RunFrames(1);
    ASSERT_EQ(backend->render.Lines().size(), 1u);
    const auto& drawn = backend->render.Lines()[0];
    ASSERT_EQ(drawn.points.size(), 3u);
    // (1, 1) is one unit right of and above the centre: 640 + 72 and 360 - 72. The width is scaled
    // too: 0.5 * 72 = 36 px.
    EXPECT_NEAR(drawn.points[1].x, 712, 1e-3);
    EXPECT_NEAR(drawn.points[1].y, 288, 1e-3);
    EXPECT_FLOAT_EQ(drawn.width, 36);

    line->SetEnabled(false);
    NullBackend::RunFrames(1);
    EXPECT_TRUE(backend->render.Lines().empty());
}

TEST_F(RenderTest, TrailsRecordTheirPathAndFade) {
    GameObject* ball = GameObject::Create("Ball");
    auto* trail = ball->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 5; ++i) {
        ball->SetPosition({static_cast<float>(i), 1, 0});
        NullBackend::RunFrames(1);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_FALSE(backend->render.Lines().empty());

    // Clearing drops the whole path: the jump from (4, 1) to (0, 2) adds no extra point, and five
    // more frames give five points again.
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    for (int i = 0; i < 5; ++i) {
        ball->SetPosition({static_cast<float>(i), 2, 0});
        NullBackend::RunFrames(1);
    }
    ASSERT_EQ(trail->positionCount(), 5);
    NullBackend::RunSeconds(0.6f);  // older than the trail's time: gone; a still ball keeps one
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(RenderTest, RectanglesKeepTheirAnchoredPlaceWhenTheScreenChanges) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
    // Stretched with a 10-unit margin, and pinned 10 units inside the top-right corner.
    GameObject* fill = GameObject::Create("Fill", panel);
    auto* fillRt = fill->AddComponent<engine::RectTransform>();
    fillRt->SetAnchors({0, 0}, {1, 1});
    // The size delta is added to the span between the anchors, here the whole panel: 400 - 20 =
    // 380 by 200 - 20 = 180.
    fillRt->SetSizeDelta({-20, -20});
    GameObject* corner = GameObject::Create("Coins", canvas);
    auto* cornerRt = corner->AddComponent<engine::RectTransform>();
    cornerRt->SetAnchors({1, 1}, {1, 1});
    cornerRt->SetPivot({1, 1});
    cornerRt->SetSizeDelta({100, 50});
    cornerRt->SetAnchoredPosition({-10, -10});

    EXPECT_EQ(fillRt->Size(), (engine::Vector2{380, 180}));
    // No frame has run yet, so the layout is applied by hand before positions are read; Size()
    // above needs no such step.
    canvas->GetComponent<engine::Canvas>()->ApplyLayout();
    // The corner's pivot is in screen pixels: 10 canvas units (6.67 px) from the top-right.
    EXPECT_NEAR(corner->Position().x, 1280 - 6.667f, 1e-2);
    EXPECT_NEAR(corner->Position().y, 720 - 6.667f, 1e-2);

    // A wider window: the canvas is 1080 high and wider than 1920; the corner follows.
    backend->Resize({1800, 720});
    NullBackend::RunFrames(1);
    // The height is still 720, so the scale stays 2/3 and the corner keeps its 6.67 px from the
    // new right edge.
    EXPECT_EQ(cornerRt->AnchoredPosition(), (engine::Vector2{-10, -10}));
    EXPECT_NEAR(corner->Position().x, 1800 - 6.667f, 1e-2);

    // Moving the local position (as a tween does) moves the anchored position with it.
    corner->SetLocalPosition(corner->LocalPosition() + engine::Vector3{-30, 0, 0});
    // The local move counts in canvas units, not pixels: -10 - 30 = -40.
    EXPECT_NEAR(cornerRt->AnchoredPosition().x, -40, 1e-3);
}

TEST_F(RenderTest, AnimatorColourKeysTintSpritesAndPictures) {
    SpriteRenderer* sprite = MakeSprite("flash", "Default", 0);
    GameObject* picture = MakeImage("Glow", MakeCanvas(), {0, 0}, {100, 100});
    engine::AnimationClip fade;
    fade.length = 1.0f;
    fade.color = {{0.0f, engine::Color{1, 1, 1, 1}}, {1.0f, engine::Color{1, 1, 1, 0}}};
    // One clip drives both a SpriteRenderer and an Image. Adding the state is enough to make it
    // play, and halfway through its one second alpha has fallen from 1 to 0.5.
    for (GameObject* go : {sprite->gameObject(), picture}) {
        go->AddComponent<engine::Animator>()->AddState("Fade", fade);
    }
    NullBackend::RunSeconds(0.5f);
    EXPECT_NEAR(sprite->color().a, 0.5f, 0.05f);
    EXPECT_NEAR(picture->GetComponent<engine::Image>()->color().a, 0.5f, 0.05f);
    ASSERT_EQ(backend->render.Sprites().size(), 1u);
    EXPECT_NEAR(backend->render.Sprites()[0].tint.a, 0.5f, 0.05f);
}

// The scale blends the ratios to the 1920x1080 reference as (width / 1920)^(1 - match) * (height /
// 1080)^match. For 1800x720 the ratios are 0.9375 and 0.6667, and a match of 0.5 gives the root of
// their product, 0.790569.
TEST_F(RenderTest, CanvasScalesItsReferenceToTheScreenByTheMatchFactor) {
    struct Case {
        engine::Vector2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, 2.0f / 3.0f},  // same shape: any match gives one scale
        {{1280, 720}, 0.0f, 2.0f / 3.0f},
        {{1800, 720}, 1.0f, 2.0f / 3.0f},  // a wide phone matched by height
        {{1800, 720}, 0.0f, 0.9375f},      // ... by width
        {{1800, 720}, 0.5f, 0.790569f},    // ... half way: the geometric mean
        {{768, 1024}, 1.0f, 0.948148f},    // a portrait tablet by height
    };
    for (const Case& c : cases) {
        backend->Resize(c.screen);
        GameObject* go = MakeCanvas();
        auto* canvas = go->GetComponent<engine::Canvas>();
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // Canvas units times the scale give back the screen: at 0.9375, a height of 720 px is 768
        // units.
        EXPECT_NEAR(canvas->Size().y * c.scale, c.screen.y, 1e-2f);
        engine::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace present_test
