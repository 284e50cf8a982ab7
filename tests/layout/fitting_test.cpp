// The screen-fitting pieces on their own, through window resizes: the camera fitted to a play
// area inside what the interface leaves, a background that covers the view, rectangles placed
// one way sideways and another upright, and the screen's safe area (a phone's cut-outs).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "popups/CameraScreenResolution.h"
#include "popups/OrientationLayout.h"
#include "popups/Scaler.h"

namespace layouttest {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

const Vector2 kShapes[] = {{1280, 720}, {1024, 768}, {1560, 720}, {800, 800}, {720, 1280}};

class FittingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Log::SetEcho(false);
        backend.emplace(kShapes[0]);
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->scaleMode = engine::Canvas::ScaleMode::Expand;
        canvas->turnReferenceUpright = true;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5.0f);
        fit = cam->AddComponent<CameraScreenResolution>();
        fit->mode = CameraScreenResolution::Mode::FitPlayArea;
        fit->canvas = canvas;
        fit->playArea = {-4.0f, -4.0f, 8.0f, 8.0f};
        fit->sideways = {600, 32, 160, 32};
        fit->upright = {32, 32, 480, 360};
        fit->uprightPlayArea = kUprightArea;
    }
    static constexpr Rect kUprightArea{-3.0f, -4.0f, 6.0f, 8.0f};
    void TearDown() override {
        engine::World::Reset();
        backend.reset();
    }
    // A world point on screen, pixels from the bottom-left corner.
    Vector2 Screen(Vector2 world) const {
        const engine::Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    std::optional<engine::NullBackend> backend;
    engine::Canvas* canvas = nullptr;
    engine::Camera* camera = nullptr;
    CameraScreenResolution* fit = nullptr;
};

TEST_F(FittingTest, ThePlayAreaFillsTheFreePartOfEveryShapeAndRefitsOnResize) {
    // Without cut-outs, and with a safe area different on every side (pixels).
    const engine::ScreenInsets safeAreas[] = {{}, {60, 40, 30, 20}};
    for (const engine::ScreenInsets& safe : safeAreas) {
        for (const Vector2 shape : kShapes) {
            SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y << " safe " << safe.left);
            backend->Resize(shape);
            engine::Screen::SetSafeInsets(safe);
            engine::NullBackend::RunFrames(1);
            const float f = canvas->scaleFactor();
            const bool upright = shape.y > shape.x;
            const CameraScreenResolution::Insets in = upright ? fit->upright : fit->sideways;
            const Rect free{in.left * f + safe.left, in.bottom * f + safe.bottom,
                            shape.x - (in.left + in.right) * f - safe.left - safe.right,
                            shape.y - (in.top + in.bottom) * f - safe.top - safe.bottom};
            // Upright screens show their own, narrower area.
            const Rect area = upright ? kUprightArea : fit->playArea;
            const Vector2 lo = Screen({area.x, area.y});
            const Vector2 hi = Screen({area.x + area.width, area.y + area.height});
            EXPECT_GE(lo.x, free.x - 0.5f);
            EXPECT_GE(lo.y, free.y - 0.5f);
            EXPECT_LE(hi.x, free.x + free.width + 0.5f);
            EXPECT_LE(hi.y, free.y + free.height + 0.5f);
            // As large as it can be: it spans the free part in one direction, centred in the other.
            const bool spansWidth = std::abs((hi.x - lo.x) - free.width) < 0.5f;
            const bool spansHeight = std::abs((hi.y - lo.y) - free.height) < 0.5f;
            EXPECT_TRUE(spansWidth || spansHeight);
            EXPECT_NEAR((lo.x + hi.x) / 2, free.x + free.width / 2, 0.5f);
            EXPECT_NEAR((lo.y + hi.y) / 2, free.y + free.height / 2, 0.5f);
        }
    }
}

TEST_F(FittingTest, TheBackgroundCoversTheViewAndKeepsItsPinWhileItCan) {
    GameObject* back = GameObject::Create("Background");
    back->AddComponent<engine::SpriteRenderer>()->SetSprite(
        engine::Sprite::Create("test/backdrop.svg", {19.2f, 10.8f}));
    auto* cover = back->AddComponent<Scaler>();
    cover->mode = Scaler::Mode::Cover;
    cover->pin = {0.0f, -2.0f};
    cover->holdPin = true;
    for (const Vector2 shape : kShapes) {
        SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
        backend->Resize(shape);
        engine::NullBackend::RunFrames(1);
        const Rect b = back->GetComponent<engine::SpriteRenderer>()->WorldBounds();
        const Vector2 lo = Screen({b.x, b.y});
        const Vector2 hi = Screen({b.x + b.width, b.y + b.height});
        EXPECT_LE(lo.x, 0.0f);
        EXPECT_LE(lo.y, 0.0f);
        EXPECT_GE(hi.x, shape.x);
        EXPECT_GE(hi.y, shape.y);
        // The pin (2 units below the picture's middle at scale 1) stays at y = -2.
        const float scale = back->LocalScale().y;
        EXPECT_NEAR(back->Position().y - 2.0f * scale, -2.0f, 1e-3f);
    }
}

TEST_F(FittingTest, RectanglesFollowTheScreenWhenItTurns) {
    GameObject* go = GameObject::Create("Panel", canvas->gameObject());
    auto* rect = go->AddComponent<engine::RectTransform>();
    auto* layout = canvas->gameObject()->AddComponent<OrientationLayout>();
    engine::RectPlacement sideways;
    sideways.anchorMin = sideways.anchorMax = sideways.pivot = {0, 1};
    sideways.position = {32, -160};
    sideways.size = {560, 300};
    engine::RectPlacement upright = sideways;
    upright.anchorMin = upright.anchorMax = upright.pivot = {0, 0};
    upright.position = {32, 32};
    layout->Add(rect, sideways, upright);
    // Things of the world: one nudged off its place (as a swinging hint is) keeps the nudge
    // through turns; one there only upright.
    GameObject* easel = GameObject::Create("Easel");
    easel->SetLocalPosition({6.0f, -4.0f, 0.0f});
    layout->AddThing(easel, {6.0f, -4.0f, 0.0f}, {3.0f, 2.0f, 0.0f});
    easel->SetLocalPosition({5.5f, -4.25f, 0.0f});
    GameObject* hill = GameObject::Create("Hill", easel);
    layout->AddThing(hill, {0.0f, -3.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, true);
    const struct {
        Vector2 shape;
        const engine::RectPlacement* expected;
        engine::Vector3 easelAt;
    } turns[] = {{{1280, 720}, &sideways, {5.5f, -4.25f, 0.0f}},
                 {{720, 1280}, &upright, {2.5f, 1.75f, 0.0f}},
                 {{800, 1280}, &upright, {2.5f, 1.75f, 0.0f}},
                 {{1560, 720}, &sideways, {5.5f, -4.25f, 0.0f}}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(testing::Message() << turn.shape.x << "x" << turn.shape.y);
        backend->Resize(turn.shape);
        engine::NullBackend::RunFrames(1);
        EXPECT_EQ(rect->anchorMin(), turn.expected->anchorMin);
        EXPECT_EQ(rect->AnchoredPosition(), turn.expected->position);
        EXPECT_EQ(rect->Size(), turn.expected->size);
        EXPECT_TRUE(engine::math::Near(easel->LocalPosition(), turn.easelAt));
        EXPECT_EQ(hill->ActiveSelf(), turn.expected == &upright);
    }
}

// Where a rectangle draws, in screen pixels (origin top-left, y down).
Rect OnScreen(const GameObject* go) {
    engine::UiDrawContext ctx;
    EXPECT_TRUE(engine::Canvas::DrawContextOf(go, ctx));
    return ctx.rect;
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(FittingTest, RectanglesOnACanvasKeepToTheSafeAreaWhileCoversSpanTheScreen) {
    // 1280x720 shows the 1920x1080 canvas at 2/3: 30 canvas units are 20 pixels. The safe area
    // keeps 60 px from the left, 40 from the top, 30 from the right, 20 from the bottom.
    engine::Screen::SetSafeInsets({60, 40, 30, 20});
    const auto corner = [](Vector2 anchor, Vector2 position) {
        engine::RectPlacement p;
        p.anchorMin = p.anchorMax = p.pivot = anchor;
        p.position = position;
        p.size = {150, 60};
        return p;
    };
    engine::RectPlacement stretch;
    stretch.anchorMin = {0, 0};
    stretch.anchorMax = {1, 1};
    stretch.size = {0, 0};
    const struct {
        const char* name;
        engine::RectPlacement place;
        bool underCutOuts;
        bool inStretched;  // a child of the stretched rectangle, not of the canvas
        Rect expected;
    } cases[] = {
        {"top left", corner({0, 1}, {30, -30}), false, false, {80, 60, 100, 40}},
        {"bottom right", corner({1, 0}, {-30, 30}), false, false, {1130, 640, 100, 40}},
        {"top middle", corner({0.5f, 1}, {0, -30}), false, false, {605, 60, 100, 40}},
        {"centre", corner({0.5f, 0.5f}, {0, 0}), false, false, {605, 350, 100, 40}},
        {"stretched", stretch, false, false, {60, 40, 1190, 660}},
        {"cover", stretch, true, false, {0, 0, 1280, 720}},
        {"in a stretched panel", corner({1, 1}, {-30, -30}), false, true, {1130, 60, 100, 40}},
        // Deeper in the tree the parent's rectangle counts, whatever the flag says.
        {"cover in a panel", stretch, true, true, {60, 40, 1190, 660}},
    };
    GameObject* panel = GameObject::Create("Panel", canvas->gameObject());
    panel->AddComponent<engine::RectTransform>()->Place(stretch);
    std::vector<GameObject*> made;
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create(c.name, c.inStretched ? panel : canvas->gameObject());
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->Place(c.place);
        rect->SetIgnoresSafeArea(c.underCutOuts);
        made.push_back(go);
    }
    engine::NullBackend::RunFrames(1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ExpectRect(OnScreen(made[i]), cases[i].expected);
        // The anchored position is the one the scene gave, cut-outs or not.
        EXPECT_EQ(made[i]->GetComponent<engine::RectTransform>()->AnchoredPosition(),
                  cases[i].place.position);
    }
    // The cut-outs go (a phone turned so that the notch leaves that side): the corner piece
    // returns to its margin, and a move made meanwhile is kept.
    made[0]->SetLocalPosition(made[0]->LocalPosition() + engine::Vector3{15, 0, 0});
    engine::Screen::SetSafeInsets({});
    engine::NullBackend::RunFrames(1);
    ExpectRect(OnScreen(made[0]), {30, 20, 100, 40});
    ExpectRect(OnScreen(made[4]), {0, 0, 1280, 720});
}

}  // namespace
}  // namespace layouttest
