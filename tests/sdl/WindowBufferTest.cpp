// What a back buffer of a known age lacks: the part the frame changed and the parts of the
// frames shown since that buffer was last on screen; the whole frame when its age is unknown
// or older than the frames remembered.

#include <gtest/gtest.h>

#include <deque>

#include "engine/backend/sdl/WindowBuffer.h"

namespace {

using engine::PixelRect;
using engine::sdl::WindowBuffer;

bool Same(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(WindowBuffer, ABackBufferLacksWhatChangedSinceItWasShown) {
    const PixelRect whole{0, 0, 800, 600};
    const PixelRect now{100, 100, 50, 40};
    // The latest first: the frame before this one changed a part at the right, the one before
    // it a part at the top.
    const std::deque<PixelRect> shown{{600, 300, 20, 20}, {10, 5, 30, 10}};
    struct Case {
        int age;
        PixelRect lacking;
    };
    const Case cases[] = {
        {0, whole},                 // the driver does not know
        {1, now},                   // the last frame: only this one's change
        {2, {100, 100, 520, 220}},  // and the right one's
        {3, {10, 5, 610, 315}},     // and the top one's too
        {4, whole},                 // older than remembered
    };
    for (const Case& c : cases) {
        const PixelRect got = WindowBuffer::Lacking(now, shown, c.age, whole);
        EXPECT_TRUE(Same(got, c.lacking)) << "age " << c.age << ": (" << got.x << "," << got.y
                                          << " " << got.width << "x" << got.height << ")";
    }
    // A frame that changed nothing of its own still lacks the earlier frames' parts.
    EXPECT_TRUE(Same(WindowBuffer::Lacking({0, 0, 0, 0}, shown, 2, whole), shown[0]));
}

}  // namespace
