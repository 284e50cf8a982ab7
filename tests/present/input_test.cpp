/*
 * Feeds pointer and key events and checks what Input reports after the next frame. Fed events take
 * effect when a frame runs, so each step feeds, runs one frame and then reads. Down and up last
 * for that frame, while held lasts from press to release.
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
    bool down, held, up;
};

// Reads button 0 only; reading doesn't use up the state, which changes with the next frame.
Frame Read() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
}

void ExpectFrame(Frame f, bool down, bool held, bool up, const char* what) {
    EXPECT_EQ(f.down, down) << what;
    EXPECT_EQ(f.held, held) << what;
    EXPECT_EQ(f.up, up) << what;
}

TEST_F(InputTest, ButtonStatesLastOneFrame) {
    Input::FeedPointerDown({100, 200});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), true, true, false, "press frame");
    // Pointer events count y from the top, mousePosition from the bottom: 720 - 200 = 520.
    EXPECT_EQ(Input::mousePosition(), (engine::Vector3{100, 520, 0}));  // y up
    EXPECT_EQ(Input::PointerPixels(), (engine::Vector2{100, 200}));
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, true, false, "held");
    // Both events fall in one frame, so the later one decides the position.
    Input::FeedPointerMove({150, 250});
    Input::FeedPointerUp({160, 260});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, false, true, "release frame");
    EXPECT_EQ(Input::PointerPixels(), (engine::Vector2{160, 260}));
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, false, false, "after");

    // A quick tap inside one frame is still a press and a release in that frame.
    Input::FeedPointerDown({1, 1});
    Input::FeedPointerUp({1, 1});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), true, true, true, "tap in one frame");
    // A release without a press (it began outside the window) is no release.
    Input::FeedPointerUp({1, 1});
    NullBackend::RunFrames(1);
    ExpectFrame(Read(), false, false, false, "stray release");
    // The events fed above belong to button 0 and must not show up on another button.
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, KeysArePressedForOneFrame) {
    Input::FeedKey(Key::Escape);
    NullBackend::RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::F11));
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
    // The reset drops the held button, so the release that follows has no press to end and is
    // ignored like a stray one.
    engine::World::Reset();
    Input::FeedPointerUp({10, 10});  // the press belonged to the old world
    NullBackend::RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
}  // namespace present_test
