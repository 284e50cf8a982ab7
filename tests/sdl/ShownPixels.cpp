#include "ShownPixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdl_test {

// Through the X library SDL has loaded, so that the tests link nothing more.
bool ShownPixels(SDL_Window* window, std::vector<std::uint32_t>& argb, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    void* x11 = SDL_LoadObject("libX11.so.6");
    auto getImage = reinterpret_cast<decltype(&XGetImage)>(SDL_LoadFunction(x11, "XGetImage"));
    auto sync = reinterpret_cast<decltype(&XSync)>(SDL_LoadFunction(x11, "XSync"));
    if (!getImage || !sync)
        return false;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    sync(info.info.x11.display, False);
    XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, width, height,
                             AllPlanes, ZPixmap);
    if (!image)
        return false;
    argb.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            argb[y * width + x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    SDL_UnloadObject(x11);
    return true;
}

}  // namespace sdl_test
