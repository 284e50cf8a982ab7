// The off-screen desktop renderer on the engine demo scene at 1280x720: frames per second of a
// whole frame (world step plus draw pass), and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "app/DemoScene.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"

namespace {

using namespace engine;

class DemoWorld {
  public:
    DemoWorld(int width, int height) {
        World::Reset();
        sdl::PlatformConfig config;
        config.width = width;
        config.height = height;
        config.headless = true;
        config.audio = false;
        std::string error;
        platform_ = sdl::SdlPlatform::Create(config, error);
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

void ReportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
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

}  // namespace
