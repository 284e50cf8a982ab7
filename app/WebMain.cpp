// tovrel-tales in the browser: the same game as main.cpp, with what a page does differently.
// The browser owns the loop (one call per animation frame), the data folder is an in-memory file
// system copied to and from IndexedDB, a hidden page stops the clock, and the page's own script
// (web/page.js) talks to the game through the exported functions at the end of this file.

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/StartFailure.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/sdl/AutomationSession.h"
#include "engine/backend/sdl/JsonWriter.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/io/AssetFolder.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/save/SaveData.h"
#include "sound/GameSounds.h"
#include "sound/SoundManager.h"

namespace {

using engine::sdl::SdlPlatform;

// Where the page's packed data and its persistent folder appear in the file system.
constexpr const char* kAssets = "/assets";
constexpr const char* kGenerated = "/generated";
constexpr const char* kData = "/data";
constexpr const char* kFontRegular = "/fonts/DejaVuSans.ttf";
constexpr const char* kFontBold = "/fonts/DejaVuSans-Bold.ttf";

// As on the desktop: a stall (a tab switch, a debugger) does not make the game jump.
constexpr double kMaxFrameSeconds = 0.1;

struct Page {
    std::unique_ptr<SdlPlatform> platform;
    // A still screen is not drawn again: the canvas keeps showing the last frame.
    engine::ChangedFrameDrawer drawer;
    std::unique_ptr<engine::sdl::AutomationSession> automation;
    std::string answer;
    bool storageLoaded = false;
    bool storageUsable = false;
    bool tablesRead = false;
    bool started = false;
    bool hidden = false;
    bool drawn = false;
    bool stopped = false;  // a file the game needed was missing or broken; the message is shown
    double lastMs = 0.0;
    bool unsynced = false;  // a save committed since the last copy to IndexedDB
    // Frame cost of the last frames (step and draw), for the page's own measurements.
    long long frames = 0;
    double frameMsTotal = 0.0;
    double frameMsMax = 0.0;
    // Frames in a row that drew nothing; a still screen's loop runs on a timer instead of at
    // every display frame, until the screen moves or the player does something.
    int stillFrames = 0;
    bool onTimer = false;
};

Page& ThePage() {
    static Page page;
    return page;
}

// Copies the data folder to IndexedDB after a save committed a file there. The page script runs
// one copy at a time and logs a failure; the previous record stays in IndexedDB until a copy
// succeeds, and the next save tries again.
// The player's language (-1 before the game's data exists): the page fetches that language's
// voices and speaks it at its next start.
int LanguageIndex() {
    const GameData* data = GameData::Instance();
    return data ? static_cast<int>(data->LanguageIndex) : -1;
}

void SyncSavesIfChanged(Page& page) {
    if (!page.storageUsable || !page.unsynced)
        return;
    page.unsynced = false;
    EM_ASM({ Module.tovrelStorage.save($0); }, LanguageIndex());
}

// As the desktop does when the game cannot go on, but a page has no process to end: the message
// replaces the game on the canvas and stays there (still screens are not drawn again).
void StopIfTheGameCannotGoOn(Page& page) {
    if (page.stopped)
        return;
    const std::optional<std::string> failure = engine::FatalFailure();
    if (!failure)
        return;
    page.stopped = true;
    std::fprintf(stderr, "tovrel-tales: cannot go on: %s\n", failure->c_str());
    app::ShowFailureScreen(*failure, app::FailureNext::ReloadPage);
    page.drawer.Invalidate();
    EM_ASM({ Module.tovrelStopped(UTF8ToString($0)); }, failure->c_str());
}

void Start(Page& page) {
    page.started = true;
    engine::File::SetCommitHook([&page](const std::string&) { page.unsynced = true; });
    std::string first = app::RegisterScenes(false);
    if (!engine::SceneManager::LoadSceneNow(first)) {
        std::string error = "cannot load the first scene '" + first + "'";
        std::fprintf(stderr, "tovrel-tales: %s\n", error.c_str());
        EM_ASM({ Module.tovrelFailed(UTF8ToString($0)); }, error.c_str());
        emscripten_cancel_main_loop();
        return;
    }
    page.automation = std::make_unique<engine::sdl::AutomationSession>(
        [&page](float dt) {
            // As in the desktop's automation in a window, every frame is drawn.
            page.platform->PumpEvents();
            app::RunFrame(*page.platform, dt, page.drawer, true);
            StopIfTheGameCannotGoOn(page);
            SyncSavesIfChanged(page);
        },
        [] { engine::Renderer::DrawFrame(); });
    EM_ASM({ Module.tovrelLanguageIs($0); }, LanguageIndex());
    EM_ASM({ Module.tovrelStarted(); });
}

// The rule of the desktop loop: after a few unchanged frames the loop waits for the next
// delayed call (at most a fifth of a second) instead of waking the page at every display frame;
// input cuts the wait short (tovrel_web_wake).
void PaceLoop(Page& page, bool drew) {
    page.stillFrames = drew || page.drawer.Working() ? 0 : page.stillFrames + 1;
    const double still = page.stillFrames >= app::kStillFrames ? app::StillSleep() : 0.0;
    if (still > 1.0 / 60.0) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(still * 1000.0));
        page.onTimer = true;
    } else if (page.onTimer) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        page.onTimer = false;
    }
}

void Frame() {
    Page& page = ThePage();
    if (!page.started) {
        if (!page.storageLoaded)
            return;
        // The language tables are the largest part of building the first scene: they are read
        // in a task of their own. A broken one is reported by the scene that needs it.
        if (!page.tablesRead) {
            page.tablesRead = true;
            try {
                Localization::Languages();
            } catch (const std::exception&) {
            }
            return;
        }
        // Building the first scene is a task of its own: the frames after it make its pictures.
        Start(page);
        page.lastMs = emscripten_get_now();
        return;
    }
    const double now = emscripten_get_now();
    const double dt = std::clamp((now - page.lastMs) / 1000.0, 0.0, kMaxFrameSeconds);
    page.lastMs = now;
    // A hidden page keeps its time: nothing moves until the player looks again.
    if (page.hidden)
        return;
    const bool windowChanged = app::WindowNeedsRedraw();
    page.platform->PumpEvents();
    const bool drew =
        app::RunFrame(*page.platform, static_cast<float>(dt), page.drawer, windowChanged);
    StopIfTheGameCannotGoOn(page);
    PaceLoop(page, drew);
    const double spent = emscripten_get_now() - now;
    page.frames++;
    page.frameMsTotal += spent;
    page.frameMsMax = std::max(page.frameMsMax, spent);
    SyncSavesIfChanged(page);
    // The loading text stays until the first scene shows, its pictures made.
    if (!page.drawn && (drew || !page.drawer.Opening())) {
        page.drawn = true;
        EM_ASM({ Module.tovrelFirstFrame(); });
    }
}

}  // namespace

extern "C" {

/// Called by the page on the player's input: a loop waiting on a still screen runs a frame now
/// (the event is already queued) and goes back to the display's rate.
EMSCRIPTEN_KEEPALIVE void tovrel_web_wake() {
    Page& page = ThePage();
    page.stillFrames = 0;
    if (!page.onTimer)
        return;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    page.onTimer = false;
    Frame();
}

/// Called by the page once IndexedDB was read into the data folder (`ok` 0: it could not be, and
/// nothing will be written back, so the record kept there is not replaced by an empty one).
EMSCRIPTEN_KEEPALIVE void tovrel_web_storage_loaded(int ok) {
    Page& page = ThePage();
    page.storageLoaded = true;
    page.storageUsable = ok != 0;
    if (!ok) {
        engine::Log::Error(
            "browser storage: the saved game cannot be read; this session's progress will not "
            "be kept");
    }
}

/// Called by the page after each copy of the data folder to IndexedDB.
EMSCRIPTEN_KEEPALIVE void tovrel_web_storage_saved(int ok, const char* reason) {
    if (!ok) {
        engine::Log::Error(std::string("browser storage: the save was not stored (") +
                           (reason ? reason : "unknown reason") +
                           "); the previous one is kept and the next save tries again");
    }
}

/// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void tovrel_web_hidden(int hidden) {
    Page& page = ThePage();
    page.hidden = hidden != 0;
    engine::Application::SetHidden(page.hidden);
    page.lastMs = emscripten_get_now();
    // Back on screen, the first frame is drawn whatever it shows.
    page.drawer.Invalidate();
}

/// A file the page fetches only when needed (the other language's voices, a music piece) is now
/// in the file system. Sounds load again on their next play; the music that was asked for while
/// its file was missing starts now.
EMSCRIPTEN_KEEPALIVE void tovrel_web_file_arrived(const char* path) {
    SoundManager* sound = SoundManager::Instance();
    engine::AudioClip* music = sound ? sound->CurrentClip() : nullptr;
    if (music && path && music->Path() == path)
        sound->PlayMusic(music);
}

/// The browser's back button: the game's Back key.
EMSCRIPTEN_KEEPALIVE void tovrel_web_back() {
    engine::Input::FeedKey(engine::Key::Back);
}

/// The page's safe area in canvas pixels (CSS env(safe-area-inset-*) times the canvas's pixel
/// ratio), sent at the start and whenever the page is resized or turned.
EMSCRIPTEN_KEEPALIVE void tovrel_web_safe_insets(double left, double top, double right,
                                                 double bottom) {
    const engine::ScreenInsets insets{static_cast<float>(left), static_cast<float>(top),
                                      static_cast<float>(right), static_cast<float>(bottom)};
    if (insets == engine::Screen::SafeInsets())
        return;
    engine::Screen::SetSafeInsets(insets);
    // The interface moves even if nothing else does: the still screen is drawn again.
    ThePage().drawer.Invalidate();
}

/// One automation command, answered as `--automation` answers it. The page keeps running in
/// real time between calls; the commands that advance frames run them on the spot.
EMSCRIPTEN_KEEPALIVE const char* tovrel_automation(const char* line) {
    Page& page = ThePage();
    if (!page.automation) {
        page.answer = R"({"ok":false,"error":"the game has not started yet"})";
    } else {
        page.answer = page.automation->HandleLine(line ? line : "");
    }
    return page.answer.c_str();
}

/// The screen point (canvas pixels, origin top-left) a tap on the named object would hit, for
/// scripts that tap with real touch events: {"ok":true,"x":..,"y":..} or an error.
EMSCRIPTEN_KEEPALIVE const char* tovrel_web_tap_point(const char* name) {
    Page& page = ThePage();
    engine::sdl::JsonWriter w;
    engine::Vector2 pixels;
    for (engine::GameObject* go : engine::World::Get().AllObjects()) {
        if (go->Name() == name && go->ActiveInHierarchy() &&
            engine::PointerRouter::TapPointOf(go, pixels)) {
            w.BeginObject().Key("ok").Bool(true);
            w.Key("x").Number(pixels.x).Key("y").Number(pixels.y).EndObject();
            page.answer = w.Str();
            return page.answer.c_str();
        }
    }
    w.BeginObject().Key("ok").Bool(false);
    w.Key("error").String(std::string("no active object '") + name + "' with a tap area");
    w.EndObject();
    page.answer = w.Str();
    return page.answer.c_str();
}

/// Frames drawn in real time since the start (or the last reset) and their cost in
/// milliseconds (events, step and draw); `reset` non-zero starts counting again after answering.
EMSCRIPTEN_KEEPALIVE const char* tovrel_web_frame_stats(int reset) {
    Page& page = ThePage();
    engine::sdl::JsonWriter w;
    w.BeginObject().Key("frames").Int(page.frames);
    w.Key("meanMs").Number(page.frames ? page.frameMsTotal / static_cast<double>(page.frames)
                                       : 0.0);
    w.Key("maxMs").Number(page.frameMsMax).EndObject();
    page.answer = w.Str();
    if (reset) {
        page.frames = 0;
        page.frameMsTotal = 0.0;
        page.frameMsMax = 0.0;
    }
    return page.answer.c_str();
}

}  // extern "C"

int main() {
    Page& page = ThePage();
    engine::AssetFolder::SetOverride(kAssets);
    GameSounds::SetFolder(kGenerated);
    engine::DataFolder::SetOverride(kData);
    engine::AudioDevice::SetMissingClipHook([](const std::string& path) {
        return EM_ASM_INT({ return Module.tovrelNeedFile(UTF8ToString($0)) ? 1 : 0; },
                          path.c_str()) != 0;
    });
    // A player without a saved game starts in the language the page chose for them (the one
    // the page last saw saved, else the browser's), so the game and its voices agree.
    SaveData::NewPlayerLanguage = EM_ASM_INT({ return Module.tovrelLanguageIndex | 0; });

    // `?renderer=software` in the address draws without WebGL: for a device whose WebGL
    // misdraws, and to compare frame costs with the desktop's software renderer.
    // SDL's software renderer in a page draws one pixel per CSS point and copies that to the
    // canvas's top-left corner whatever the canvas's density, so it gets a canvas of CSS
    // points: on a phone the picture fills the screen and taps land where things are drawn
    // (and a 3x screen costs a ninth of the pixels to draw).
    engine::sdl::PlatformConfig config;
    if (EM_ASM_INT({ return Module.tovrelSoftwareRenderer() ? 1 : 0; })) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        config.highDpi = false;
    }

    // The canvas is sized by the page's style sheet; the window takes its size and follows it.
    config.width = EM_ASM_INT({ return Math.max(320, window.innerWidth | 0); });
    config.height = EM_ASM_INT({ return Math.max(180, window.innerHeight | 0); });
    std::string error;
    page.platform = SdlPlatform::Create(config, error);
    if (!page.platform) {
        std::fprintf(stderr, "tovrel-tales: %s\n", error.c_str());
        EM_ASM({ Module.tovrelFailed(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    page.platform->Render().SetFontFiles(kFontRegular, kFontBold);
    page.drawer.MakePicturesBeforeFirstFrame();

    // The save is read when the first scene starts, so IndexedDB is copied in first.
    EM_ASM({ Module.tovrelStorage.load(UTF8ToString($0)); }, kData);
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
