#include "app/App.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/DemoScene.h"
#include "app/StartFailure.h"
#include "engine/backend/sdl/AutomationSession.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/ErrorPolicy.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/AssetFolder.h"
#include "engine/io/DataFolder.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

#if __has_include("scenes/GameScenes.h")
#include "scenes/GameScenes.h"
#include "sound/GameSounds.h"
#define TOVREL_HAS_GAME_SCENES 1
#endif

namespace app {

using namespace engine;
using engine::sdl::SdlPlatform;

namespace {

// A frame longer than this (a stall, a debugger stop) is cut short, so the game does not jump.
constexpr float kMaxFrameSeconds = 0.1f;

// `--scene`: the first scene's objects (the controller with the loaded save, the persistent
// interface) come alive in one frame of their own before the requested scene replaces it, so
// the screen shows what a player arriving there would see.
bool EnterScene(const std::string& scene) {
    World::Get().Step(0.0f);
    return !FatalFailure() && SceneManager::LoadSceneNow(scene);
}

void SyncScreen(SdlPlatform& platform) {
    Vector2 size = platform.Render().ScreenSize();
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

void LayOutCanvases() {
    for (Canvas* canvas : Canvas::AllInOrder())
        canvas->ApplyLayout();
}

int RunAutomation(SdlPlatform& platform, std::FILE* answers) {
    bool closed = false;
    const bool drawEveryFrame = !platform.Headless();
    // Off-screen nobody watches: a frame is drawn only when a screenshot asks for it. The draw
    // pass also lays the canvases out for the screen, which the game can observe (positions of
    // UI objects), so that part runs every frame all the same.
    auto present = [&] {
        if (drawEveryFrame) {
            Renderer::DrawFrame();
        } else {
            LayOutCanvases();
        }
    };
    auto step = [&](float dt) {
        if (!platform.PumpEvents())
            closed = true;
        SyncScreen(platform);
        World::Get().Step(dt);
        present();
    };
    engine::sdl::AutomationSession session(step, [] { Renderer::DrawFrame(); });
    present();
    std::string line;
    for (engine::sdl::LineRead read;
         (read = engine::sdl::ReadAutomationLine(std::cin, line)) != engine::sdl::LineRead::End;) {
        std::string answer = read == engine::sdl::LineRead::TooLong
                                 ? engine::sdl::AutomationSession::TooLongLine()
                                 : session.HandleLine(line);
        std::fputs(answer.c_str(), answers);
        std::fputc('\n', answers);
        std::fflush(answers);
        if (session.Finished() || closed || Application::QuitRequested() || FatalFailure())
            break;
    }
    return 0;
}

// Sleeps what is left of the frame. After a frame that drew nothing, input cuts the sleep
// short (but not below half a frame, so a stream of mouse motion cannot make the loop race).
void WaitForNextFrame(double seconds, bool drew) {
    if (seconds <= 0.001)
        return;
    if (drew) {
        SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
        return;
    }
    const double half = seconds / 2;
    SDL_Delay(static_cast<Uint32>(half * 1000.0));
    SDL_WaitEventTimeout(nullptr, static_cast<int>((seconds - half) * 1000.0));
}

// A still screen waits at most this long, so that what a component does in its Update on a
// still screen (a condition it polls) still happens a moment later.
constexpr double kStillWait = 0.2;

}  // namespace

double StillSleep() {
    if (Tweens::PlayingCount() > 0)
        return 0.0;
    const float scale = Time::TimeScale();
    const double due = Scheduler::SecondsToNextDue();
    if (scale > 0.0f && due < kStillWait * scale)
        return due / scale;
    return kStillWait;
}

namespace {

int RunInteractive(SdlPlatform& platform) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = 1.0f / 60.0f;
    // A still screen is not drawn again: the window keeps showing the last frame.
    ChangedFrameDrawer drawer;
    drawer.MakePicturesBeforeFirstFrame();
    int stillFrames = 0;
    for (;;) {
        const bool windowChanged = WindowNeedsRedraw();
        if (!platform.PumpEvents() || Application::QuitRequested() || FatalFailure())
            break;
        const bool drew = RunFrame(platform, dt, drawer, windowChanged);
        stillFrames = drew || drawer.Working() ? 0 : stillFrames + 1;

        // Vsync paces the loop where the display really waits; where it only claims to (a
        // virtual display, a driver that ignores it) the loop would spin, so it also sleeps
        // whatever is left of the frame.
        int fps = Application::TargetFrameRate();
        if (fps <= 0)
            fps = platform.DisplayRate();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
        const double still = stillFrames >= kStillFrames ? StillSleep() : 0.0;
        if (still > 1.0 / fps) {
            SDL_WaitEventTimeout(
                nullptr, std::max(1, static_cast<int>(std::ceil((still - spent) * 1000.0))));
        } else {
            WaitForNextFrame(1.0 / fps - spent, drew);
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // A still screen's sleep is time the game really lived through, not a stall.
        const float longest = std::max(kMaxFrameSeconds, static_cast<float>(still) + 0.05f);
        dt = std::clamp(static_cast<float>(static_cast<double>(now - last) / frequency), 0.0f,
                        longest);
        last = now;
    }
    return 0;
}

}  // namespace

bool WindowNeedsRedraw() {
    SDL_PumpEvents();
    SDL_Event events[16];
    const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
        switch (events[i].window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                return true;
            default:
                break;
        }
    }
    return false;
}

bool RunFrame(SdlPlatform& platform, float dt, ChangedFrameDrawer& drawer, bool windowChanged) {
    SyncScreen(platform);
    try {
        World::Get().Step(dt);
    } catch (const std::exception& e) {
        // As in any engine: a failing frame is reported and the game goes on.
        Log::Error(std::string("frame failed: ") + e.what());
    }
    return drawer.DrawIfChanged(windowChanged);
}

std::string RegisterScenes(bool demo) {
#ifdef TOVREL_HAS_GAME_SCENES
    if (!demo) {
        RegisterGameScenes();
        if (SceneManager::SceneCountInBuildSettings() > 0) {
            return SceneManager::SceneNameByBuildIndex(0);
        }
        Log::Warning("the game has no scenes: starting the engine demo");
    }
#else
    (void)demo;
#endif
    return RegisterDemoScene();
}

int Run(const engine::sdl::AppOptions& options, std::string_view program) {
    std::string name(program);
    if (options.dataDir) {
        DataFolder::SetOverride(*options.dataDir);
        try {
            DataFolder::Path();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: cannot use the data folder '%s': %s\n", name.c_str(),
                         options.dataDir->c_str(), e.what());
            return 1;
        }
    }

    // Without its data the game cannot start: say which folder is missing and where it was
    // looked for, rather than failing on the first picture.
    try {
        AssetFolder::Path();
#ifdef TOVREL_HAS_GAME_SCENES
        GameSounds::Folder();
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }

    // A second copy on the same folder could write over the first one's record: it stops here.
    if (std::string why; !DataFolder::Lock(why)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
        return 1;
    } else if (!why.empty()) {
        Log::Warning(why);
    }

    std::FILE* answers = nullptr;
    if (options.automation) {
        // Standard output carries the answers alone: whatever else writes to it (a library,
        // a console logger) is sent to standard error instead.
        std::fflush(stdout);
        int answerFd = dup(STDOUT_FILENO);
        if (answerFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0 ||
            !(answers = fdopen(answerFd, "w"))) {
            std::fprintf(stderr, "%s: cannot set up the automation output\n", name.c_str());
            return 1;
        }
        // Signals end the process as usual; SDL would turn them into a quit event that a
        // session blocked on its input never reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }

    engine::sdl::PlatformConfig config;
    config.width = options.width;
    config.height = options.height;
    config.headless = options.headless;
    std::string error;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(config, error);
    if (!platform) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        if (answers)
            std::fclose(answers);
        return 1;
    }
    SyncScreen(*platform);
    Screen::SetSafeInsets(options.safeInsets);

    if (options.seed)
        Random::Seed(*options.seed);
    std::string first = RegisterScenes(options.demoScene);
    int code = 1;
    if (!options.demoScene)
        CheckBeforeStart();
    if (FatalFailure()) {
        // Nothing to load from: reported below.
    } else if (!SceneManager::LoadSceneNow(first)) {
        std::fprintf(stderr, "%s: cannot load the first scene '%s'\n", name.c_str(), first.c_str());
    } else if (options.scene && !FatalFailure() && !EnterScene(*options.scene)) {
        std::fprintf(stderr, "%s: cannot load the scene '%s'\n", name.c_str(),
                     options.scene->c_str());
    } else if (!FatalFailure()) {
        code = options.automation ? RunAutomation(*platform, answers) : RunInteractive(*platform);
    }
    // A file the game needs is missing or broken: say which instead of going on blank.
    if (const std::optional<std::string> failure = FatalFailure())
        code = ReportFatal(*platform, name, *failure, !options.headless && !options.automation);
    // Components say goodbye while the devices they use still exist.
    World::Reset();
    platform.reset();
    if (answers)
        std::fclose(answers);
    return code;
}

}  // namespace app
