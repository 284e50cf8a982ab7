/*
 * Copies a window's picture from the X server into opaque ARGB, returning an empty string on
 * success and the reason otherwise; width and height are set before the later checks can fail.
 */
#include "ShownPixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdl_test {

// Through the X library SDL has loaded, so that the tests link nothing more.
std::string ShownPixels(SDL_Window* window, std::vector<std::uint32_t>& argb, int& width,
                        int& height) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in beforehand, or it refuses.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return "not an X11 window";
    SDL_GetWindowSizeInPixels(window, &width, &height);
    SDL_Rect screen;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // X cannot give what lies off the screen, and a screen of fewer colours changes them.
    if (SDL_GetDisplayBounds(0, &screen) != 0 || x < 0 || y < 0 || x + width > screen.w ||
        y + height > screen.h || SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(window)) < 24)
        return "the window does not fit on a 24-bit screen (xvfb-run -s '-screen 0 1280x720x24')";
    void* x11 = SDL_LoadObject("libX11.so.6");
    auto getImage = reinterpret_cast<decltype(&XGetImage)>(SDL_LoadFunction(x11, "XGetImage"));
    auto sync = reinterpret_cast<decltype(&XSync)>(SDL_LoadFunction(x11, "XSync"));
    XImage* image = nullptr;
    if (getImage && sync) {
        // Waits until the server has handled the requests already sent on this connection; False
        // keeps queued events.
        sync(info.info.x11.display, False);
        image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, width, height,
                         AllPlanes, ZPixmap);
    }
    if (image) {
        argb.resize(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                // Forces alpha to 255 over the low 24 bits: 0x00123456 becomes 0xFF123456.
                argb[row * width + column] =
                    0xFF000000u | (XGetPixel(image, column, row) & 0xFFFFFFu);
            }
        }
        // XGetPixel and XDestroyImage are macros calling through pointers in the image, so libX11
        // must stay loaded until here.
        XDestroyImage(image);
    }
    if (x11)
        SDL_UnloadObject(x11);
    // Only tests whether a picture was obtained; its memory is already freed.
    return image ? "" : "the X server gave no picture of the window";
}

}  // namespace sdl_test
