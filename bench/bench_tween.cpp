// Cost of the tween update: one frame with many tweens running.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {

using engine::GameObject;
using engine::LoopType;
using engine::Tween;

// Endless yoyo moves, one per object, so every frame applies every tween.
void BM_TweenFrame(benchmark::State& state) {
    engine::World::Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Moving");
        Tween::MoveLocal(go, {1.0f, static_cast<float>(i % 7), 0.0f}, 1.0f + 0.001f * (i % 13))
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine::World::Get().Step(1.0f / 60.0f);  // first frame: start values are read
    for (auto _ : state)
        engine::World::Get().Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    engine::World::Reset();
}
BENCHMARK(BM_TweenFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same number of tweens as items of sequences (a match-3 cascade is one big sequence).
void BM_SequenceFrame(benchmark::State& state) {
    engine::World::Reset();
    const int sequences = static_cast<int>(state.range(0));
    constexpr int kItems = 10;
    for (int s = 0; s < sequences; ++s) {
        engine::Sequence seq = engine::Sequence::Create();
        for (int i = 0; i < kItems; ++i) {
            GameObject* go = GameObject::Create("Element");
            seq.Join(Tween::MoveLocal(go, {0.0f, -1.0f, 0.0f}, 0.5f));
            if (i % 3 == 2)
                seq.AppendInterval(0.1f);
        }
        seq.SetLoops(-1, LoopType::Yoyo);
    }
    engine::World::Get().Step(1.0f / 60.0f);
    for (auto _ : state)
        engine::World::Get().Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * sequences * kItems);
    engine::World::Reset();
}
BENCHMARK(BM_SequenceFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
