/*
 * Checks that pointer and key input fed between frames shows up as per-frame state. Each test
 * feeds events, runs one frame on the null backend so that they take effect, then reads the state
 * that frame left. A press edge lasts one frame, while held lasts until the release.
 */
#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "engine/input/Input.h"

namespace present_test {
namespace {

using engine::Input;
using engine::Key;
using engine::NullBackend;

class InputTest : public PresentTest {};

struct Frame {
    bool down, held;
};

Frame Read() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0)};
}

// Failures are reported at the lines in here, so the label is what tells which step of the test
// broke.
void ExpectFrame(Frame f, bool down, bool held, const char* what) {
    EXPECT_EQ(f.down, down) << what;
    EXPECT_EQ(f.held, held) << what;
}

TEST_F(InputTest, ButtonStatesLastOneFrame) {
    Input::FeedPointerDown({100, 200});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), true, true, "press frame");
    // 200 pixels down a 720-pixel-high screen is 520 up from its bottom.
    EXPECT_EQ(Input::mousePosition(), (engine::Vector3{100, 520, 0}));  // y up
    EXPECT_EQ(Input::PointerPixels(), (engine::Vector2{100, 200}));
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, true, "held");
    Input::FeedPointerMove({150, 250});
    // Fed in the same frame as the move, so the later position, 160,260, must win.
    Input::FeedPointerUp({160, 260});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, false, "release frame");
    EXPECT_EQ(Input::PointerPixels(), (engine::Vector2{160, 260}));
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, false, "after");

    // A quick tap inside one frame is still a press, held for that frame, and no longer after.
    Input::FeedPointerDown({1, 1});
    Input::FeedPointerUp({1, 1});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), true, true, "tap in one frame");
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, false, "after the tap");
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, KeysArePressedForOneFrame) {
    Input::FeedKey(Key::Escape);
    NullBackend::RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::F11));
    // No key release is fed: the press ends by itself with the next frame.
    NullBackend::RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));

    Key k{};
    EXPECT_TRUE(Input::KeyFromName("F11", k));
    EXPECT_EQ(k, Key::F11);
    EXPECT_FALSE(Input::KeyFromName("f12", k));
}

TEST_F(InputTest, AResetWorldForgetsThePointer) {
    Input::FeedPointerDown({10, 10});
    NullBackend::RunFrames(1);
    engine::World::Reset();
    Input::FeedPointerUp({10, 10});  // the press belonged to the old world
    NullBackend::RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
}  // namespace present_test
