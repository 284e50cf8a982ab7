/*
 * Checks camera conversions between screen, viewport and world against hand-worked coordinates,
 * and which camera counts as the main one. Each test starts from a clean world on a 1280x720 null
 * screen. The visible half-height is the orthographic size, and the half-width is that size times
 * the aspect, so a resize moves the side edges.
 */
#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "engine/render/Screen.h"

namespace present_test {
namespace {

using engine::Vector2;
using engine::Vector3;

class CameraTest : public PresentTest {};

// Compares x and y only, so a conversion's z is not checked by these tests.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(CameraTest, ScreenAndViewportPointsMapOntoTheVisibleWorld) {
    // The camera stands away from the origin, so a conversion that ignored its position would fail
    // in every row.
    engine::Camera* cam = MakeCamera(5.0f, {3.0f, 1.0f, -10.0f});
    const float halfW = 5.0f * 1280.0f / 720.0f;
    struct Case {
        const char* what;
        Vector3 screen;  // pixels, origin bottom-left
        Vector3 world;
    };
    // The half-width is 5 * 1280 / 720, about 8.889. In the last row 320 is a quarter of 1280,
    // halfway from the left edge to the centre, so x is 3 - 4.444 = -1.444.
    const Case cases[] = {
        {"bottom-left corner", {0, 0, 0}, {3 - halfW, 1 - 5, 0}},
        {"top-right corner", {1280, 720, 0}, {3 + halfW, 1 + 5, 0}},
        {"centre is the camera's position", {640, 360, 0}, {3, 1, 0}},
        {"quarter from the left, top edge", {320, 720, 0}, {3 - halfW / 2, 6, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, c.what);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, c.what);
        ExpectNear(cam->ViewportToWorldPoint({c.screen.x / 1280, c.screen.y / 720, 0}), c.world,
                   c.what);
    }
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    engine::Camera* cam = MakeCamera(5.0f);
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(cam->ViewportToWorldPoint({1, 1, 0}).x, 8.889f, 1e-3f);

    // A resize is seen by the next draw pass, which reads the device's size.
    backend->render.SetScreenSize({960, 720});
    engine::NullBackend::RunFrames(1);
    EXPECT_EQ(engine::Screen::width(), 960);
    EXPECT_NEAR(cam->aspect(), 4.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(cam->ViewportToWorldPoint({1, 1, 0}).x, 6.667f, 1e-3f);
    EXPECT_NEAR(cam->ScreenToWorldPoint({960, 0, 0}).x, 6.667f, 1e-3f);

    // A size change moves the visible edges too.
    cam->SetOrthographicSize(6.0f);
    // Half-height 6 times aspect 4/3 gives a half-width of 8.
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 0}), {8.0f, 6.0f, 0}, "size 6 on 4:3");
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
    EXPECT_EQ(engine::Camera::main(), nullptr);

    auto* plain = engine::GameObject::Create("Plain")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), plain);

    engine::Camera* tagged = MakeCamera();
    EXPECT_EQ(engine::Camera::main(), tagged);

    // An inactive object takes its camera out of the choice even with the tag, and the untagged
    // one serves again. Disabling that component as well leaves no candidate, so the result is
    // null.
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(engine::Camera::main(), plain);
    plain->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
}  // namespace present_test
