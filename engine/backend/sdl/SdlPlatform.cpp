#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/backend/sdl/RendererChoice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine::sdl {

void UseHeadlessDrivers() {
    // Off-screen means off-screen: these win over whatever the shell has set.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The software renderer presents into the window's own pixel buffer. Left to itself SDL
    // would put a GL texture behind that buffer, loading a whole software GL stack for a window
    // nobody sees (several times the memory of the game).
    SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const PlatformConfig& config, std::string& error) {
    if (config.headless)
        UseHeadlessDrivers();
    // Touches are handled as touches (the first finger is the pointer); without this SDL would
    // also send a mouse copy of each and one tap would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);

    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->config_ = config;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (config.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
    const RendererFacts facts = ThisMachine(config.headless);
    RendererChoice choice = ChooseRenderer(facts);
    // A window made for GL from the start is not made again for the GL renderer.
    if (!choice.software && (facts.requested.empty() || facts.requested.starts_with("opengl")))
        flags |= SDL_WINDOW_OPENGL;
    p->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!p->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(p->window_, 320, 180);

    // SDL's software renderer in a window presents through the window's own pixel buffer;
    // left to itself SDL would put a GL texture behind that buffer and load a whole GL stack
    // (most of the game's memory) for a plain copy.
    auto softwareFramebuffer = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    if (!choice.software) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (config.vsync)
            rflags |= SDL_RENDERER_PRESENTVSYNC;
        p->renderer_ = SDL_CreateRenderer(p->window_, -1, rflags);
        if (!p->renderer_) {
            Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() +
                         "), drawing in software");
            choice.why = "no accelerated renderer";
        }
    }
    if (!p->renderer_) {
        softwareFramebuffer();
        p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!p->renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // A renderer whose GL context the window was not made for (a GL ES one, or GL failing over
    // to software) has SDL make the window again, hiding and showing it: not the player hiding
    // the game.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    if (!config.headless) {
        SDL_RendererInfo info;
        const char* name = SDL_GetRendererInfo(p->renderer_, &info) == 0 ? info.name : "?";
        Log::Info(std::string("renderer: ") + name + " (" + choice.why + ")");
    }
    p->render_ = std::make_unique<SdlRenderDevice>(p->renderer_);
    RenderDevice::SetCurrent(p->render_.get());
    if (config.audio) {
        // Off-screen nobody listens: no mixer, no audio thread, the same clip timing.
        p->audio_ = std::make_unique<SdlAudioDevice>(!config.headless);
        AudioDevice::SetCurrent(p->audio_.get());
    }
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (render_ && RenderDevice::Current() == render_.get())
        RenderDevice::SetCurrent(nullptr);
    if (audio_ && AudioDevice::Current() == audio_.get())
        AudioDevice::SetCurrent(nullptr);
    audio_.reset();
    render_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

int SdlPlatform::DisplayRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

bool SdlPlatform::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::ToggleFullscreen() {
    // Off-screen there is no display to fill.
    if (config_.headless)
        return;
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlPlatform::PointsToPixels(float& x, float& y) const {
    int ww = 0;
    int wh = 0;
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (ww > 0 && wh > 0) {
        x *= static_cast<float>(pw) / static_cast<float>(ww);
        y *= static_cast<float>(ph) / static_cast<float>(wh);
    }
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat)
                break;
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_ESCAPE:
                    // The keyboard's back key: the game closes popups with it. Full screen is
                    // F11's alone, so that closing a popup never changes the window.
                    Input::FeedKey(Key::Escape);
                    break;
                case SDL_SCANCODE_F11:
                    ToggleFullscreen();
                    Input::FeedKey(Key::F11);
                    break;
                case SDL_SCANCODE_AC_BACK:
                    Input::FeedKey(Key::Back);
                    break;
                case SDL_SCANCODE_SPACE:
                    Input::FeedKey(Key::Space);
                    break;
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER:
                    Input::FeedKey(Key::Enter);
                    break;
                default:
                    break;
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Application::SetHidden(true);
            else if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED)
                Application::SetHidden(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            float x = static_cast<float>(e.button.x);
            float y = static_cast<float>(e.button.y);
            PointsToPixels(x, y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                Input::FeedPointerDown({x, y});
            } else {
                Input::FeedPointerUp({x, y});
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            float x = static_cast<float>(e.motion.x);
            float y = static_cast<float>(e.motion.y);
            PointsToPixels(x, y);
            Input::FeedPointerMove({x, y});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One pointer: the first finger down is it until it lifts; other fingers are ignored.
            bool mine = fingerDown_ && e.tfinger.fingerId == finger_;
            if (e.type == SDL_FINGERDOWN && fingerDown_)
                break;
            if (e.type != SDL_FINGERDOWN && !mine)
                break;
            int pw = 0;
            int ph = 0;
            SDL_GetRendererOutputSize(renderer_, &pw, &ph);
            Vector2 at{e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)};
            if (e.type == SDL_FINGERDOWN) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                Input::FeedPointerDown(at);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::FeedPointerMove(at);
            } else {
                fingerDown_ = false;
                Input::FeedPointerUp(at);
            }
            break;
        }
        default:
            break;
    }
}

bool SdlPlatform::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
    if (audio_)
        audio_->Settle();
    return !quit_;
}

}  // namespace engine::sdl
