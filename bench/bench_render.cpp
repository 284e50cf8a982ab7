// The off-screen desktop renderer (SDL's software renderer) on the engine demo scene at 1280x720
// and on the first match-3 level at 1280x720 and 1920x1080: frames per second of a whole frame
// (world step plus draw pass), and the process's peak memory. TOVREL_BENCH_WINDOW=1 (under a
// display) runs the game's scenes in a real window with the renderer the game picks there; `fps`
// counts against the benchmark thread's processor time, `fps_wall` against the clock, and
// `cpu_ms_per_frame` is every thread's time.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/ChangedFrameDrawer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "m3core/models/GamefieldElement.h"
#include "scenes/GameScenes.h"
#include "shell/SceneTransition.h"

namespace {

using namespace engine;

class DemoWorld {
  public:
    DemoWorld(int width, int height) {
        World::Reset();
        std::string error;
        platform_ = sdl::SdlPlatform::Create(sdl::PlatformConfig::Offscreen(width, height), error);
        if (!platform_)
            return;
        SceneManager::SetBuildList({});
        SceneManager::LoadSceneNow(app::RegisterDemoScene());
        Frame();  // pictures and text rasterised once, as after the first frame of a game
    }
    ~DemoWorld() {
        World::Reset();
        platform_.reset();
    }
    bool Ok() const { return platform_ != nullptr; }
    void Frame() {
        World::Get().Step(1.0f / 60.0f);
        Renderer::DrawFrame();
    }
    sdl::SdlRenderDevice& Render() { return platform_->Render(); }

  private:
    std::unique_ptr<sdl::SdlPlatform> platform_;
};

// The game as it starts: the first scene sets up the objects every scene shares. Off-screen,
// or in a real window when asked for (TOVREL_BENCH_WINDOW=1, under a display).
class GameWorld {
  public:
    GameWorld(int width, int height) {
        World::Reset();
        sdl::PlatformConfig config;
        config.width = width;
        config.height = height;
        const char* window = std::getenv("TOVREL_BENCH_WINDOW");
        config.headless = !(window && std::string(window) == "1");
        // In a window the game plays its music as a player's would, so a visit's peak memory
        // holds what the sound costs too.
        config.audio = !config.headless;
        std::string error;
        platform_ = sdl::SdlPlatform::Create(config, error);
        if (!platform_)
            return;
        // The game saves as it goes: into a folder of its own, not the player's.
        char folder[] = "/tmp/tovrel-bench-XXXXXX";
        if (mkdtemp(folder)) {
            folder_ = folder;
            DataFolder::SetOverride(folder_);
        }
        RegisterGameScenes();
        ok_ = SceneManager::LoadSceneNow(SceneManager::SceneNameByBuildIndex(0));
        if (ok_)
            Frame();  // the shared objects start: the language table is chosen
    }
    ~GameWorld() {
        World::Reset();
        SceneManager::SetBuildList({});
        platform_.reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    bool Ok() const { return ok_; }
    bool Load(const std::string& scene, int frames) {
        ok_ = ok_ && SceneManager::LoadSceneNow(scene);
        for (int i = 0; ok_ && i < frames; ++i)
            Frame();
        return ok_;
    }
    void Frame() {
        World::Get().Step(1.0f / 60.0f);
        if (drawer_)
            drawer_->DrawIfChanged();
        else
            Renderer::DrawFrame();
    }
    // From here on frames are drawn as the window draws them: only what changed, from the kept
    // copy of the frame's unchanged start where there is one (which the memory figure counts).
    void DrawLikeTheWindow() { drawer_ = std::make_unique<ChangedFrameDrawer>(); }
    sdl::SdlRenderDevice& Render() { return platform_->Render(); }

  private:
    std::unique_ptr<sdl::SdlPlatform> platform_;
    std::unique_ptr<ChangedFrameDrawer> drawer_;
    std::string folder_;
    bool ok_ = false;
};

// The first match-3 level with its task read and closed, as a player starts playing it.
struct Match3World : GameWorld {
    Match3World(int width, int height) : GameWorld(width, height) {
        if (!Load("Match3Game", 60) || !ScriptedPointer::TapOn("TaskOkButton"))
            return;
        for (int i = 0; i < 120; ++i)
            Frame();  // the field has filled and the pictures are rasterised
    }
};

// Wall time and the whole process's processor time (every thread: a GL driver that rasterises
// in software draws on threads of its own, which the benchmark's own clock does not see).
class FrameCost {
  public:
    FrameCost() : wall_(std::chrono::steady_clock::now()), cpu_(ProcessSeconds()) {}
    void Report(benchmark::State& state) const {
        const double frames = static_cast<double>(state.iterations());
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        if (frames > 0 && wall > 0) {
            state.counters["fps_wall"] = frames / wall;
            state.counters["cpu_ms_per_frame"] = 1000.0 * (ProcessSeconds() - cpu_) / frames;
        }
    }

  private:
    static double ProcessSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
        };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

void ReportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Whole frames of a game scene, each drawn in full: frames per second and what they cost.
void TimeFrames(benchmark::State& state, GameWorld& world) {
    FrameCost cost;
    for (auto _ : state)
        world.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    cost.Report(state);
    ReportMemory(state);
}

void BM_DemoFrameOffscreen(benchmark::State& state) {
    DemoWorld world(1280, 720);
    if (!world.Ok()) {
        state.SkipWithError("the off-screen platform did not start");
        return;
    }
    for (auto _ : state)
        world.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cached_MiB"] =
        static_cast<double>(world.Render().CachedBytes()) / (1024.0 * 1024.0);
    ReportMemory(state);
}
BENCHMARK(BM_DemoFrameOffscreen)->Unit(benchmark::kMillisecond);

void BM_Match3FrameOffscreen(benchmark::State& state) {
    Match3World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!world.Ok()) {
        state.SkipWithError("the match-3 level did not start");
        return;
    }
    TimeFrames(state, world);
}
BENCHMARK(BM_Match3FrameOffscreen)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

bool LoadMap(GameWorld& world, benchmark::State& state) {
    if (world.Load("MapScene", 120))
        return true;
    state.SkipWithError("the map did not load");
    return false;
}

// The map as a returning player sees it: a still landscape with the waiting place pulsing, so
// every frame is drawn. What an idle map costs in a window is mostly this.
void BM_MapFrameOffscreen(benchmark::State& state) {
    GameWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!LoadMap(world, state))
        return;
    TimeFrames(state, world);
}
BENCHMARK(BM_MapFrameOffscreen)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The same frames as the window draws them: through the drawer that puts only what changed on
// the screen, here the part around the pulsing place. `parts` is the share of frames drawn in
// part, `part_pixels` their mean size as a share of the screen.
void BM_MapFrameThroughChangedDrawer(benchmark::State& state) {
    GameWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!LoadMap(world, state))
        return;
    ChangedFrameDrawer drawer;
    drawer.DrawIfChanged();
    double parts = 0;
    double pixels = 0;
    FrameCost cost;
    for (auto _ : state) {
        World::Get().Step(1.0f / 60.0f);
        drawer.DrawIfChanged();
        if (drawer.LastDrawn() == ChangedFrameDrawer::Drawn::Part) {
            const PixelRect r = drawer.LastRegion();
            parts += 1;
            pixels += static_cast<double>(r.width) * r.height;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["parts"] = frames > 0 ? parts / frames : 0.0;
    state.counters["part_pixels"] =
        parts > 0 ? pixels / parts / (static_cast<double>(state.range(0)) * state.range(1)) : 0.0;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    cost.Report(state);
    ReportMemory(state);
}
BENCHMARK(BM_MapFrameThroughChangedDrawer)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// Every scene in build order, sideways at 1920x1080 and upright at 1080x2340, a second each, drawn
// as the window draws: the peak memory of a whole visit, and what the picture cache holds at the
// end. scripts/peak-memory.sh runs it in a real window.
void BM_VisitEveryScene(benchmark::State& state) {
    for (auto _ : state) {
        GameWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        world.DrawLikeTheWindow();
        for (int i = 1; world.Ok() && i < SceneManager::SceneCountInBuildSettings(); ++i)
            world.Load(SceneManager::SceneNameByBuildIndex(i), 60);
        if (!world.Ok()) {
            state.SkipWithError("a scene did not load");
            return;
        }
        state.counters["cached_MiB"] =
            static_cast<double>(world.Render().CachedBytes()) / (1024.0 * 1024.0);
    }
    ReportMemory(state);
}
BENCHMARK(BM_VisitEveryScene)
    ->Args({1920, 1080})
    ->Args({1080, 2340})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The frames around each scene change as the window shows them (world step and draw pass through
// the drawer, on the clock), each scene entered from the one before it in build order through
// the game's curtain (SceneTransition): it closes over the old scene, the new one is built
// behind it and it opens. A line per scene on standard error gives p50/p99/max of the two
// seconds from the switch (the change) and of the second after (play); the counters are the
// worst over all scenes. scripts/transitions.sh runs it in a real window.
void BM_SceneChangeFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kChangeFrames = 120;
    constexpr int kPlayFrames = 60;
    for (auto _ : state) {
        GameWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        world.DrawLikeTheWindow();
        world.Load(SceneManager::SceneNameByBuildIndex(0), 60);
        double changeWorst = 0;
        double playWorst = 0;
        auto quantile = [](std::vector<double> v, double q) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)];
        };
        for (int i = 1; world.Ok() && i < SceneManager::SceneCountInBuildSettings(); ++i) {
            const std::string name = SceneManager::SceneNameByBuildIndex(i);
            std::vector<double> change;
            std::vector<double> play;
            SceneTransition::SwitchToScene(name);
            for (int f = 0; world.Ok() && f < kChangeFrames + kPlayFrames; ++f) {
                const Clock::time_point start = Clock::now();
                world.Frame();
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                (f < kChangeFrames ? change : play).push_back(ms);
            }
            const double cMax = quantile(change, 1.0);
            const double pMax = quantile(play, 1.0);
            changeWorst = std::max(changeWorst, cMax);
            playWorst = std::max(playWorst, pMax);
            const Scene* active = SceneManager::GetActiveScene();
            std::fprintf(
                stderr,
                "transition %-26s change p50 %6.1f p99 %6.1f max %6.1f ms | play p50 %6.1f "
                "p99 %6.1f max %6.1f ms%s\n",
                name.c_str(), quantile(change, 0.5), quantile(change, 0.99), cMax,
                quantile(play, 0.5), quantile(play, 0.99), pMax,
                active && active->Name() == name ? "" : " (not reached)");
        }
        if (!world.Ok()) {
            state.SkipWithError("a scene did not load");
            return;
        }
        state.counters["change_max_ms"] = changeWorst;
        state.counters["play_max_ms"] = playWorst;
    }
}
BENCHMARK(BM_SceneChangeFrames)
    ->Args({1920, 1080})
    ->Args({1080, 2340})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A counter label that changes every frame (a score ticking up) has its text rendered anew each
// frame; this is the cost of that against the still frame above.
void BM_DemoFrameWithTickingCounter(benchmark::State& state) {
    DemoWorld world(1280, 720);
    if (!world.Ok()) {
        state.SkipWithError("the off-screen platform did not start");
        return;
    }
    GameObject* counter = FindGameObject("ClickCount");
    Label* label = counter ? counter->GetComponentInChildren<Label>() : nullptr;
    if (!label) {
        state.SkipWithError("the demo scene has no counter label");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        label->SetText("Нажатий: " + std::to_string(++n));
        world.Frame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cached_text"] = static_cast<double>(world.Render().TextTextureCount());
    ReportMemory(state);
}
BENCHMARK(BM_DemoFrameWithTickingCounter)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: the platform, the scene and the first rasterising of
// its pictures and text. Every end-to-end test pays this once per process.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        DemoWorld world(1280, 720);
        if (!world.Ok()) {
            state.SkipWithError("the off-screen platform did not start");
            return;
        }
    }
    ReportMemory(state);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// The match-3 level while pieces move, drawn as the game's window draws: through the drawer
// that draws only changed frames, whose start (background, board, cells) stays the same while
// the pieces move. Pieces are nudged a pixel and back, so every frame differs somewhere among
// them: with the third argument 1 one piece at a time (a small changed part, drawn alone and
// started from the copy of the frame's start);
// with 0 also another piece going and coming back, as pieces are cleared and dropped in a
// cascade (a frame with more or fewer pictures is drawn whole: from the copy of its start).
// `part` and `from_copy` are the shares of frames drawn each way.
void BM_Match3MoveThroughChangedDrawer(benchmark::State& state) {
    Match3World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!world.Ok()) {
        state.SkipWithError("the match-3 level did not start");
        return;
    }
    std::vector<GameObject*> pieces;
    for (auto* e : FindObjectsOfType<Tovrel::VantleM3::Models::GamefieldElement>())
        pieces.push_back(e->gameObject());
    Camera* camera = Camera::main();
    if (pieces.size() < 2 || !camera) {
        state.SkipWithError("the field has no pieces");
        return;
    }
    const bool onePiece = state.range(2) != 0;
    const float pixel = 2.0f * camera->orthographicSize() / static_cast<float>(state.range(1));
    auto nudge = [pixel](GameObject* piece, bool there) {
        const Vector3 at = piece->Position();
        piece->SetPosition({at.x + (there ? pixel : -pixel), at.y, at.z});
    };
    ChangedFrameDrawer drawer;
    World::Get().Step(1.0f / 60.0f);
    drawer.DrawIfChanged();
    // As in play, where the field fills with pieces in frames drawn whole, which leave the copy
    // of the frame's start (background, board, cells).
    for (bool active : {false, true}) {
        for (GameObject* piece : pieces)
            piece->SetActive(active);
        World::Get().Step(1.0f / 60.0f);
        drawer.DrawIfChanged();
    }
    const std::int64_t fromCopyBefore = drawer.FramesFromSnapshot();
    FrameCost cost;
    std::size_t frame = 0;
    std::int64_t parts = 0;
    for (auto _ : state) {
        const bool there = frame % 2 == 0;
        const std::size_t i = (frame / 2) % (pieces.size() / 2);
        nudge(pieces[i], there);
        if (!onePiece)
            pieces[pieces.size() - 1 - i]->SetActive(!there);
        ++frame;
        World::Get().Step(1.0f / 60.0f);
        drawer.DrawIfChanged();
        parts += drawer.LastDrawn() == ChangedFrameDrawer::Drawn::Part ? 1 : 0;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double frames = static_cast<double>(state.iterations());
    if (frames > 0) {
        state.counters["part"] = static_cast<double>(parts) / frames;
        state.counters["from_copy"] =
            static_cast<double>(drawer.FramesFromSnapshot() - fromCopyBefore) / frames;
    }
    cost.Report(state);
    ReportMemory(state);
}
BENCHMARK(BM_Match3MoveThroughChangedDrawer)
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
