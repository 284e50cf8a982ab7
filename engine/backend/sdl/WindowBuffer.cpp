#include "engine/backend/sdl/WindowBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine::sdl {

namespace {

// The few driver names and values used here, so that no GL, GLX or EGL header is needed.
constexpr int kGlxBackBufferAge = 0x20F4;
constexpr int kEglDraw = 0x3059;
constexpr int kEglBufferAge = 0x313D;
// How many frames back the parts changed are remembered: a driver with more buffers in flight
// than this gets whole copies.
constexpr std::size_t kHistory = 4;

#ifndef __EMSCRIPTEN__
constexpr int kEglExtensions = 0x3055;
constexpr int kEglSwapBehavior = 0x3093;
constexpr int kEglBufferPreserved = 0x3094;

// Whether the space-separated `list` names `extension` (whole words only).
bool Lists(const char* list, std::string_view extension) {
    if (list == nullptr)
        return false;
    for (std::string_view rest(list); !rest.empty();) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == extension)
            return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}
#endif

#ifndef __EMSCRIPTEN__
// The window system's own functions, from its library: SDL_GL_GetProcAddress answers for GL's
// functions, and for a name of the other window system it may give a pointer that is no
// function at all. The library stays loaded, as SDL keeps it anyway.
void* Library(const char* name, const char* other) {
    void* library = SDL_LoadObject(name);
    return library ? library : SDL_LoadObject(other);
}

template <typename F>
F Entry(void* library, const char* name) {
    return library ? reinterpret_cast<F>(SDL_LoadFunction(library, name)) : nullptr;
}
#endif

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void WindowBuffer::Attach(SDL_Renderer* renderer) {
    way_ = Way::Whole;
    glxQueryDrawable_ = nullptr;
    glxCopySubBuffer_ = nullptr;
    eglQuerySurface_ = nullptr;
    Forget();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0 ||
        SDL_GL_GetCurrentContext() == nullptr)
        return;
#ifdef __EMSCRIPTEN__
    // The page asks for a preserved drawing buffer; the context says whether it got one.
    EmscriptenWebGLContextAttributes attributes;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (context > 0 &&
        emscripten_webgl_get_context_attributes(context, &attributes) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        attributes.preserveDrawingBuffer)
        way_ = Way::Preserved;
    return;
#else
    // Only an X11 window can be GLX's.
    const char* video = SDL_GetCurrentVideoDriver();
    void* glx =
        video && std::strcmp(video, "x11") == 0 ? Library("libGL.so.1", "libGL.so") : nullptr;
    auto glxContext = Entry<void* (*)()>(glx, "glXGetCurrentContext");
    if (glxContext && glxContext()) {
        glxDisplay_ = Entry<void* (*)()>(glx, "glXGetCurrentDisplay");
        glxDrawable_ = Entry<unsigned long (*)()>(glx, "glXGetCurrentDrawable");
        auto extensions = Entry<const char* (*)(void*, int)>(glx, "glXQueryExtensionsString");
        auto extension = Entry<void* (*)(const unsigned char*)>(glx, "glXGetProcAddressARB");
        if (!glxDisplay_ || !glxDrawable_ || !extensions || !extension)
            return;
        // The game's window is on the display's first screen.
        const char* list = extensions(glxDisplay_(), 0);
        if (Lists(list, "GLX_EXT_buffer_age")) {
            glxQueryDrawable_ =
                Entry<void (*)(void*, unsigned long, int, unsigned int*)>(glx, "glXQueryDrawable");
            if (glxQueryDrawable_)
                way_ = Way::Aged;
        } else if (Lists(list, "GLX_MESA_copy_sub_buffer")) {
            glxCopySubBuffer_ =
                reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
                    extension(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
            if (glxCopySubBuffer_)
                way_ = Way::SubBuffer;
        }
        return;
    }
    void* egl = Library("libEGL.so.1", "libEGL.so");
    auto eglContext = Entry<void* (*)()>(egl, "eglGetCurrentContext");
    if (!eglContext || !eglContext())
        return;
    eglDisplay_ = Entry<void* (*)()>(egl, "eglGetCurrentDisplay");
    eglSurface_ = Entry<void* (*)(int)>(egl, "eglGetCurrentSurface");
    auto querySurface = Entry<unsigned (*)(void*, void*, int, int*)>(egl, "eglQuerySurface");
    auto query = Entry<const char* (*)(void*, int)>(egl, "eglQueryString");
    if (!eglDisplay_ || !eglSurface_ || !querySurface || !query)
        return;
    int behaviour = 0;
    if (querySurface(eglDisplay_(), eglSurface_(kEglDraw), kEglSwapBehavior, &behaviour) &&
        behaviour == kEglBufferPreserved) {
        way_ = Way::Preserved;
    } else if (Lists(query(eglDisplay_(), kEglExtensions), "EGL_EXT_buffer_age")) {
        eglQuerySurface_ = querySurface;
        way_ = Way::Aged;
    }
#endif
}

int WindowBuffer::BackBufferAge() const {
    if (glxQueryDrawable_) {
        unsigned int age = 0;
        glxQueryDrawable_(glxDisplay_(), glxDrawable_(), kGlxBackBufferAge, &age);
        return static_cast<int>(age);
    }
    int age = 0;
    if (eglQuerySurface_ &&
        eglQuerySurface_(eglDisplay_(), eglSurface_(kEglDraw), kEglBufferAge, &age))
        return age;
    return 0;
}

PixelRect WindowBuffer::ToCopy(const PixelRect& changed, const PixelRect& whole) {
    if (!known_ || way_ == Way::Whole)
        return whole;
    if (way_ != Way::Aged)
        return changed;
    return Lacking(changed, history_, BackBufferAge(), whole);
}

PixelRect WindowBuffer::Lacking(const PixelRect& changed, const std::deque<PixelRect>& history,
                                int age, const PixelRect& whole) {
    // A back buffer `age` frames old lacks what the last age - 1 frames changed as well.
    if (age < 1 || static_cast<std::size_t>(age) > history.size() + 1)
        return whole;
    PixelRect part = changed;
    for (int i = 0; i + 1 < age; ++i)
        part = Union(part, history[static_cast<std::size_t>(i)]);
    return part;
}

void WindowBuffer::Present(SDL_Renderer* renderer, const PixelRect& changed,
                           const PixelRect& whole) {
    const bool part = known_ && way_ != Way::Whole &&
                      (changed.width < whole.width || changed.height < whole.height);
    if (part)
        ++partsShown_;
    if (way_ == Way::SubBuffer) {
        // The back buffer is never swapped, so it goes on holding every frame; GLX counts rows
        // from the bottom.
        const PixelRect shown = known_ ? changed : whole;
        SDL_RenderFlush(renderer);
        glxCopySubBuffer_(glxDisplay_(), glxDrawable_(), shown.x,
                          whole.height - shown.y - shown.height, shown.width, shown.height);
    } else {
        SDL_RenderPresent(renderer);
    }
    history_.push_front(changed);
    if (history_.size() > kHistory)
        history_.pop_back();
    known_ = way_ != Way::Whole;
}

void WindowBuffer::Forget() {
    known_ = false;
    history_.clear();
}

}  // namespace engine::sdl
