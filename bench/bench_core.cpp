// Frame cost of the object loop: every object carries one component with an Update, as a
// scene full of small behaviours would.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

struct Spinner : engine::ComponentT<Spinner> {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

void BM_FrameLoop(benchmark::State& state) {
    engine::World::Reset();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject::Create("obj")->AddComponent<Spinner>();
    }
    engine::World::Get().Step(1.0f / 60.0f);  // first frame runs Start
    for (auto _ : state)
        engine::World::Get().Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    engine::World::Reset();
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
