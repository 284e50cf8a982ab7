#pragma once
// Which of SDL's renderers draws the window, and why. Decided before SDL loads any GL library:
// on a machine without a graphics device, GL is a software rasteriser too (a few hundred MiB of
// libraries, threads and copies), and SDL's own software renderer draws the same frames with a
// fraction of the memory. An explicit SDL_RENDER_DRIVER always wins.

#include <string>

namespace engine::sdl {

struct RendererFacts {
    bool headless = false;
    /// The browser build: it draws through WebGL unless the page asks otherwise.
    bool browser = false;
    /// SDL_RENDER_DRIVER as SDL reads it (hint or environment); empty when unset.
    std::string requested;
    /// A device a GL driver could draw with (a DRM render node or a vendor's own device).
    bool graphicsDevice = true;
    /// LIBGL_ALWAYS_SOFTWARE is set: GL would rasterise in software whatever the machine has.
    bool glForcedToSoftware = false;
};

struct RendererChoice {
    /// SDL's software renderer; otherwise SDL's own order (or the requested driver).
    bool software = false;
    /// One phrase for the log: why this renderer.
    std::string why;
};

RendererChoice ChooseRenderer(const RendererFacts& facts);

/// Whether the device folder (normally "/dev") holds a graphics device a GL driver could use.
bool GraphicsDeviceIn(const std::string& devices);

/// The facts of this machine and process. Call after the headless drivers are set.
RendererFacts ThisMachine(bool headless);

}  // namespace engine::sdl
