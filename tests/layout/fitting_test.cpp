// The screen-fitting pieces on their own, through window resizes: the camera fitted to a play
// area inside what the interface leaves, a background that covers the view, and rectangles
// placed one way sideways and another upright.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "popups/OrientationLayout.h"
#include "popups/PlayAreaFit.h"
#include "popups/ScreenCover.h"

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
        fit = cam->AddComponent<PlayAreaFit>();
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
    PlayAreaFit* fit = nullptr;
};

TEST_F(FittingTest, ThePlayAreaFillsTheFreePartOfEveryShapeAndRefitsOnResize) {
    for (const Vector2 shape : kShapes) {
        SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
        backend->Resize(shape);
        engine::NullBackend::RunFrames(1);
        const float f = canvas->scaleFactor();
        const bool upright = shape.y > shape.x;
        const PlayAreaFit::Insets in = upright ? fit->upright : fit->sideways;
        const Rect free{in.left * f, in.bottom * f, shape.x - (in.left + in.right) * f,
                        shape.y - (in.top + in.bottom) * f};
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

TEST_F(FittingTest, TheBackgroundCoversTheViewAndKeepsItsPinWhileItCan) {
    GameObject* back = GameObject::Create("Background");
    back->AddComponent<engine::SpriteRenderer>()->SetSprite(
        engine::Sprite::Create("test/backdrop.svg", {19.2f, 10.8f}));
    auto* cover = back->AddComponent<ScreenCover>();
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
    const struct {
        Vector2 shape;
        const engine::RectPlacement* expected;
    } turns[] = {{{1280, 720}, &sideways}, {{720, 1280}, &upright}, {{1560, 720}, &sideways}};
    for (const auto& turn : turns) {
        backend->Resize(turn.shape);
        engine::NullBackend::RunFrames(1);
        EXPECT_EQ(rect->anchorMin(), turn.expected->anchorMin);
        EXPECT_EQ(rect->AnchoredPosition(), turn.expected->position);
        EXPECT_EQ(rect->Size(), turn.expected->size);
    }
}

}  // namespace
}  // namespace layouttest
