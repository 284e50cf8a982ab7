#pragma once
// ChangedFrameDrawer: the draw pass for a window that is shown to a person, which puts pixels on
// the screen only when they would differ from the frame already there. Each call runs the
// ordinary draw pass (Renderer::DrawFrame) into a recording of its device calls; the recording
// is played on the real device only when it differs from the last one played (a tween or an
// animation moved something, a body fell, a label or a sprite changed, a scene was loaded, the
// screen was resized) or when the caller knows the window lost its pixels. A still screen thus
// costs the walk over the scene but none of the pixel work, and what is shown stays exactly
// what the full draw pass would show. When only a few things changed and the device keeps the
// last frame's pixels, only the screen around them is drawn again (the commands that differ,
// where they were and where they are now): a pulsing button on a still map costs the button's
// pixels, not the map's. A frame drawn whole whose first commands are those of an earlier frame
// starts from the device's copy of the pixels they drew, kept then, and draws only the rest:
// the pieces moving over a match-3 board do not draw the background and the board again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class ChangedFrameDrawer {
  public:
    ChangedFrameDrawer();
    ~ChangedFrameDrawer();
    ChangedFrameDrawer(const ChangedFrameDrawer&) = delete;
    ChangedFrameDrawer& operator=(const ChangedFrameDrawer&) = delete;

    /// Draws the frame on RenderDevice::Current() when it changed since the last frame drawn
    /// through this drawer, or when `force` is set (the window was exposed or resized). Returns
    /// whether it drew; without a device it draws nothing and returns false.
    bool DrawIfChanged(bool force = false);

    /// The next call draws whatever it records.
    void Invalidate() { valid_ = false; }

    /// Until the first frame is drawn, each call makes the pictures that frame shows for a slice
    /// of time instead of drawing it, and the first frame shows them all made: a window or a page
    /// opening on a scene of large pictures has no one long frame making them all (a page keeps
    /// its loading text meanwhile). The pixels are the same as those of a frame drawn at once.
    void MakePicturesBeforeFirstFrame() { opening_ = true; }
    /// Whether a first frame is still being waited for by MakePicturesBeforeFirstFrame.
    bool Opening() const { return opening_; }
    /// Whether the drawer has work under way that the next calls carry on (a first frame's or a
    /// curtain's pictures being made, the scene beneath a curtain being drawn), even when the
    /// last call put nothing new on the screen: a loop must not take such calls for a still
    /// screen and slow down.
    bool Working() const;

    /// Calls `ready` once the pictures that a curtain covering the screen hides are made, after
    /// a frame has been drawn; at once where no drawer shows frames (off-screen, tests).
    static void WhenPicturesReady(std::function<void()> ready);

    // How often a frame started from the device's copy of an unchanged start, and how often
    // such a copy was taken: for tests and the benchmark.
    std::int64_t FramesFromSnapshot() const { return framesFromSnapshot_; }
    std::int64_t SnapshotsTaken() const { return snapshotsTaken_; }

    /// What the last call put on the screen.
    enum class Drawn { Nothing, Whole, Part };
    Drawn LastDrawn() const { return drawn_; }
    /// The part of the screen the last call drew when it drew a part.
    PixelRect LastRegion() const { return region_; }

    /// One recorded device call. Only 32-bit fields, so that two records compare bit for bit.
    struct Command {
        std::uint32_t kind = 0;
        std::uint32_t textBegin = 0;  // path of a sprite, or the text, in `text`
        std::uint32_t textSize = 0;
        std::uint32_t pointBegin = 0;  // points of a polyline, in `points`
        std::uint32_t pointCount = 0;
        std::uint32_t flags = 0;
        std::int32_t pixelSize = 0;
        float rect[4] = {0, 0, 0, 0};
        float color[4] = {0, 0, 0, 0};
        float rotation = 0;
        float pivot[2] = {0, 0};
        float width = 0;
    };
    struct Recording {
        bool begun = false;
        bool ended = false;
        float clear[4] = {0, 0, 0, 0};
        std::vector<Command> commands;
        std::string text;
        std::vector<Vector2> points;
        void Clear();
        bool SameAs(const Recording& other) const;
    };

  private:
    class Recorder;
    class SnapshotPlayer;
    void Play(RenderDevice& device, const Recording& recording) const;
    // The recording just played becomes the one the next is compared with.
    void KeepPlayed(RenderDevice& device, Vector2 size);
    // The last command that fills the whole screen opaquely, unclipped; kNowhere when none.
    static std::size_t CoveringCommand(const Recording& r, Vector2 screen);
    // Asks the device to make the pictures before `cover` (and their texts, with `makeTexts`).
    static void AskForPictures(RenderDevice& device, const Recording& r, std::size_t cover,
                               bool makeTexts);
    // AskForPictures and, when `draw`, a frame of the commands from `from` on.
    static void PlayAsking(RenderDevice& device, const Recording& r, std::size_t ask,
                           std::size_t from, bool draw, bool makeTexts);
    // Whether the opening frame still waits for its pictures; makes some when it does.
    bool OpeningWaits(RenderDevice& device);
    // A frame that draws the commands before `cover` on from the kept copy for about
    // `seconds`, keeps a copy where it stopped, then draws the rest; false when no copy could
    // be kept.
    bool DrawBeneath(RenderDevice& device, const Recording& r, std::size_t cover, double seconds);
    void PlayFromSnapshot(RenderDevice& device, bool reset);
    // The index of the first command that differs, at most `limit`.
    static std::size_t FirstDifference(const Recording& a, const Recording& b,
                                       std::size_t limit = SIZE_MAX);
    static bool SameStart(const Recording& a, const Recording& b, std::size_t count);
    // Whether the device's kept copy holds the pixels of the start of `r` in the active scene.
    bool SnapshotHoldsStartOf(const RenderDevice& device, const Recording& r) const;
    static std::size_t SnapshotPoint(const Recording& r, std::size_t unchanged, Vector2 screen);
    void PlayIn(RenderDevice& device, const Recording& recording, const PixelRect& region);
    // The part of the screen the new recording changes against the last one played; false
    // when the two cannot be compared command by command or the part is not worth it.
    bool ChangedPart(RenderDevice& device, Vector2 size, PixelRect& region) const;

    Recording last_;
    Recording next_;
    bool valid_ = false;
    RenderDevice* lastDevice_ = nullptr;
    Vector2 lastSize_;
    bool lastKept_ = false;  // whether the device kept its frame after the last one drawn

    // The device holds the pixels of the first `count` commands of `recording` (the frame
    // they were taken in): a frame starting with the same commands starts from them.
    struct Snapshot {
        bool held = false;
        Recording recording;
        std::size_t count = 0;
        const void* scene = nullptr;
        RenderDevice* device = nullptr;
    };
    Snapshot snapshot_;
    std::int64_t framesFromSnapshot_ = 0;
    std::int64_t snapshotsTaken_ = 0;
    Drawn drawn_ = Drawn::Nothing;
    PixelRect region_;
    // Frames in a row under a curtain covering the screen, and whether the device could not
    // keep a copy of what lies beneath it.
    int coveredFrames_ = 0;
    int beneathFrames_ = 0;
    bool beneathFailed_ = false;
    // Waiting with the first frame until its pictures are made, and for how many calls so far.
    bool opening_ = false;
    int openingFrames_ = 0;
};

}  // namespace engine
