#pragma once
// The desktop platform: SDL video (a resizable, HiDPI-aware window, or an off-screen one), the
// renderer, the sound output and the event pump that turns mouse and touch into the engine's one
// pointer. Creating it installs its render and audio devices as the engine's current ones.

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlRenderDevice.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine::sdl {

struct PlatformConfig {
    int width = 1280;
    int height = 720;
    /// Off-screen video, software renderer, silent audio driver: no display or sound card needed.
    bool headless = false;
    /// Present in step with the display (ignored off-screen).
    bool vsync = true;
    bool audio = true;
    /// The window's pixels follow the display's density (a phone's 3x) rather than its points.
    bool highDpi = true;
    std::string title = "Tovrel Tales";

    /// Off-screen and silent at this size: what tests and benchmarks draw with.
    static PlatformConfig Offscreen(int width, int height) {
        PlatformConfig config;
        config.width = width;
        config.height = height;
        config.headless = true;
        config.audio = false;
        return config;
    }
};

class SdlPlatform {
  public:
    /// Sets up SDL; nullptr with `error` filled in when video or the renderer cannot start.
    static std::unique_ptr<SdlPlatform> Create(const PlatformConfig& config, std::string& error);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    /// Feeds pending window events to the engine's Input. Returns false once the window was
    /// asked to close.
    bool PumpEvents();
    void ToggleFullscreen();
    bool IsFullscreen() const;
    bool Headless() const { return config_.headless; }
    /// The display's refresh rate in Hz, or 60 when unknown.
    int DisplayRate() const;

    SdlRenderDevice& Render() { return *render_; }
    SdlAudioDevice* Audio() { return audio_.get(); }
    SDL_Window* Window() const { return window_; }

    /// Applies one SDL event (exposed for tests that synthesise events).
    void HandleEvent(const SDL_Event& event);

  private:
    SdlPlatform() = default;
    // Window points to drawable pixels (they differ on HiDPI screens).
    void PointsToPixels(float& x, float& y) const;

    PlatformConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> render_;
    std::unique_ptr<SdlAudioDevice> audio_;
    bool quit_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;
};

/// Sets the SDL environment for off-screen runs (video, renderer, audio driver). Call before
/// SDL starts; done by SdlPlatform::Create for a headless config.
void UseHeadlessDrivers();

}  // namespace engine::sdl
