#pragma once
// RenderDevice: the drawing surface a backend provides. Everything is in screen pixels with the
// origin at the top-left corner and y pointing down. The engine's draw pass (Renderer) turns
// the scene into these calls; a backend never walks the scene itself.

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// How a run of text is drawn: one style for the whole run (rich text is split into runs).
struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = Color::White();
};

/// One sprite draw. `path` is relative to the art folder (assets/art), an .svg or a .png file.
/// The picture is stretched into `dest`; SVGs are rasterised at the destination's pixel size.
struct SpriteDraw {
    std::string path;
    Rect dest;                     // pixels, before rotation
    float rotationDegrees = 0.0f;  // clockwise on screen
    Vector2 pivot{0.5f, 0.5f};     // rotation centre, fraction of dest from its top-left corner
    Color tint = Color::White();   // multiplies the picture's colour and alpha
    bool flipX = false;
    bool flipY = false;
};

/// A rectangle of whole screen pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RenderDevice {
  public:
    /// A device that is still installed uninstalls itself, so nothing draws into freed memory.
    virtual ~RenderDevice();

    /// Drawable size in pixels (on HiDPI displays: real pixels, not window points).
    virtual Vector2 ScreenSize() const = 0;

    /// Starts a frame by clearing to `clear`; EndFrame presents it.
    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;

    /// Whether the pixels of the last finished frame are still there when the next frame
    /// begins, so that a frame may change only a part of the screen (BeginFrameIn).
    virtual bool KeepsLastFrame() const { return false; }
    /// Starts a frame that changes only `region` (inside the screen): the rest keeps the last
    /// frame's pixels, the region is cleared to `clear`, and until EndFrame nothing is drawn
    /// outside it (SetClip narrows it further, ClearClip returns to it). Inside the region the
    /// pixels are those a whole frame of the same calls would give. Only asked of a device that
    /// KeepsLastFrame(); one that cannot draw a part draws the whole frame.
    virtual void BeginFrameIn(Color clear, const PixelRect& region) {
        (void)region;
        BeginFrame(clear);
    }

    virtual void DrawSprite(const SpriteDraw& sprite) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    /// Connected segments through `points` (pixels), `width` pixels wide.
    virtual void DrawPolyline(std::span<const Vector2> points, float width, Color color) = 0;

    /// Width and height in pixels of one line of UTF-8 text (no wrapping).
    virtual Vector2 MeasureText(std::string_view utf8, const TextStyle& style) = 0;
    /// Distance between baselines of two lines for this style.
    virtual float LineHeight(const TextStyle& style) = 0;
    /// Draws one line of text with its top-left corner at `topLeft`.
    virtual void DrawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) = 0;
    /// The pixels DrawText can touch with these arguments (overhangs, underline included).
    virtual Rect TextBounds(std::string_view utf8, Vector2 topLeft, const TextStyle& style);

    /// Limits drawing to `rect` until ClearClip (dropdown lists, masks).
    virtual void SetClip(const Rect& rect) { (void)rect; }
    virtual void ClearClip() {}

    /// Keeps a copy of the frame's pixels as drawn so far (no clip may be active), in place of
    /// any copy kept before; false when the device keeps none. A frame whose first draws are
    /// the same as those before the copy was kept can start from it instead of drawing them.
    virtual bool KeepSnapshot() { return false; }
    /// Starts a frame (instead of BeginFrame) with exactly the pixels of the kept copy; false,
    /// and nothing begun, when there is no copy or it no longer fits the frame (a resize, a
    /// new scene).
    virtual bool BeginFrameFromSnapshot() { return false; }
    /// BeginFrameIn, with the region holding the kept copy's pixels instead of the clear
    /// colour; false, with nothing drawn, where BeginFrameFromSnapshot would be false (the
    /// caller then begins the part with BeginFrameIn).
    virtual bool BeginFrameInFromSnapshot(const PixelRect& region) {
        (void)region;
        return false;
    }
    /// Lets the kept copy go.
    virtual void DropSnapshot() {}
    /// Carries out the calls so far: a device that queues them does the work now, so that the
    /// time it takes is spent here.
    virtual void Flush() {}

    /// A picture the screen does not show yet but will (it lies under a curtain): the device
    /// may make it ahead, in slices, through PreparePictures. Called inside a frame; a picture
    /// already made counts as drawn in it, so it is kept.
    virtual void PreparePicture(const SpriteDraw& sprite) { (void)sprite; }
    /// Makes pictures asked for by PreparePicture for about `seconds`; false when none is left.
    virtual bool PreparePictures(double seconds) {
        (void)seconds;
        return false;
    }
    /// Whether pictures asked for are still to be made.
    virtual bool PicturesPending() const { return false; }

    /// Writes the last finished frame as a PNG file; false (with a log line) on failure.
    virtual bool Screenshot(const std::string& pngPath) = 0;
    /// Why the last Screenshot failed (empty when it did not, or the device cannot tell).
    virtual std::string ScreenshotFailure() const { return {}; }

    /// The device the engine draws with; nullptr when none is installed (nothing is drawn).
    static RenderDevice* Current();
    /// Installs a device (not owned). Pass nullptr to remove it.
    static void SetCurrent(RenderDevice* device);
};

}  // namespace engine
