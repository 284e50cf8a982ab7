#include "engine/backend/sdl/RendererChoice.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace engine::sdl {

RendererChoice ChooseRenderer(const RendererFacts& facts) {
    if (facts.headless)
        return {true, "off-screen"};
    if (!facts.requested.empty()) {
        const bool software = SDL_strcasecmp(facts.requested.c_str(), "software") == 0;
        return {software, "SDL_RENDER_DRIVER=" + facts.requested};
    }
    if (facts.browser)
        return {false, "the browser draws through WebGL"};
    if (facts.glForcedToSoftware) {
        return {true,
                "LIBGL_ALWAYS_SOFTWARE is set: GL would rasterise in software too, in "
                "several times the memory"};
    }
    if (!facts.graphicsDevice) {
        return {true,
                "no graphics device (no render node in /dev/dri): GL would rasterise in "
                "software too, in several times the memory"};
    }
    return {false, "a graphics device is present"};
}

bool GraphicsDeviceIn(const std::string& devices) {
    std::error_code ec;
    const std::filesystem::path root(devices);
    // Mesa's drivers draw through a DRM render node; the proprietary driver of one vendor has
    // device files of its own and may have no render node.
    if (std::filesystem::exists(root / "nvidiactl", ec))
        return true;
    std::filesystem::directory_iterator it(root / "dri", ec);
    if (ec)
        return false;
    for (const auto& entry : it) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    }
    return false;
}

RendererFacts ThisMachine(bool headless) {
    RendererFacts facts;
    facts.headless = headless;
#if defined(__EMSCRIPTEN__)
    facts.browser = true;
#endif
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        facts.requested = driver;
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Elsewhere the system's GL is the vendor's and stands for a real device.
    facts.graphicsDevice = GraphicsDeviceIn("/dev");
    const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    facts.glForcedToSoftware = forced && *forced && SDL_strcmp(forced, "0") != 0;
#endif
    return facts;
}

}  // namespace engine::sdl
