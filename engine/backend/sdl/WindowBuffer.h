#pragma once
// What the window's own buffer still holds when a frame is presented, so that only the part of
// the frame texture that the window lacks is copied to it. A GPU pays for every pixel of that
// copy, and a software rasteriser (phones in a power-saving mode, a machine without a graphics
// device) pays far more. The window is trusted to keep pixels only where the driver promises it:
// a WebGL canvas with a preserved drawing buffer, a back buffer whose age the driver reports (the
// frames since it last held what was shown), or a GLX window that shows a part of its back buffer
// without swapping it, so the back buffer keeps every frame. Anywhere else the whole frame is
// copied and swapped, which is always right.

#include <cstdint>
#include <deque>

#include "engine/render/RenderDevice.h"

struct SDL_Renderer;

namespace engine::sdl {

class WindowBuffer {
  public:
    enum class Way {
        Whole,      // nothing promised: every frame copied whole
        Preserved,  // the buffer keeps its pixels across presents
        Aged,       // the driver says how many frames old the back buffer is
        SubBuffer,  // a part of the back buffer is shown without a swap
    };

    /// Learns what the GL context current on `renderer` promises (Whole without GL).
    void Attach(SDL_Renderer* renderer);
    Way Presents() const { return way_; }

    /// The part of the frame texture to copy into the window for a frame that changed `changed`
    /// of the `whole` screen.
    PixelRect ToCopy(const PixelRect& changed, const PixelRect& whole);
    /// Shows the frame copied into the window, of which `changed` differs from the last shown.
    void Present(SDL_Renderer* renderer, const PixelRect& changed, const PixelRect& whole);
    /// The window's pixels are not known any more (resized, its textures lost): the next frame
    /// is copied whole.
    void Forget();

    /// What a back buffer `age` frames old (0: unknown) lacks of a frame that changed `changed`,
    /// given the parts the frames shown last changed (`history`, the latest first).
    static PixelRect Lacking(const PixelRect& changed, const std::deque<PixelRect>& history,
                             int age, const PixelRect& whole);

    /// Frames shown by copying only a part of them, for tests and the benchmark.
    std::int64_t PartsShown() const { return partsShown_; }

  private:
    int BackBufferAge() const;

    Way way_ = Way::Whole;
    bool known_ = false;
    // The parts changed by the frames last shown, the latest first.
    std::deque<PixelRect> history_;
    std::int64_t partsShown_ = 0;
    // Driver entry points, taken from the GL library SDL loaded.
    void* (*glxDisplay_)() = nullptr;
    unsigned long (*glxDrawable_)() = nullptr;
    void (*glxQueryDrawable_)(void*, unsigned long, int, unsigned int*) = nullptr;
    void (*glxCopySubBuffer_)(void*, unsigned long, int, int, int, int) = nullptr;
    void* (*eglDisplay_)() = nullptr;
    void* (*eglSurface_)(int) = nullptr;
    unsigned (*eglQuerySurface_)(void*, void*, int, int*) = nullptr;
};

}  // namespace engine::sdl
