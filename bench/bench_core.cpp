// Frame cost of the object loop: every object carries one component with an Update, as a
// scene full of small behaviours would; world positions asked of a deep tree; the copy of a
// small template and the raise of an event.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Event.h"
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

namespace {

// World positions of the leaves of a tree (eight levels deep, as nested UI is), asked twice a
// frame as a layout and a draw pass do, while one branch moves every frame.
void BM_WorldPositionsOfADeepTree(benchmark::State& state) {
    engine::World::Reset();
    const auto leavesPerBranch = static_cast<int>(state.range(0));
    constexpr int kBranches = 8;
    constexpr int kDepth = 8;
    std::vector<engine::GameObject*> leaves;
    std::vector<engine::GameObject*> branchRoots;
    engine::GameObject* root = engine::GameObject::Create("root");
    root->SetLocalScale({2, 2, 1});
    for (int b = 0; b < kBranches; ++b) {
        engine::GameObject* node = engine::GameObject::Create("branch", root);
        branchRoots.push_back(node);
        for (int d = 1; d < kDepth; ++d) {
            node = engine::GameObject::Create("node", node);
            node->SetLocalPosition({1, 0.5f, 0});
            node->SetLocalEulerAngles({0, 0, 10});
        }
        for (int l = 0; l < leavesPerBranch; ++l)
            leaves.push_back(engine::GameObject::Create("leaf", node));
    }
    float x = 0;
    for (auto _ : state) {
        branchRoots[0]->SetLocalPosition({x += 0.01f, 0, 0});
        for (int pass = 0; pass < 2; ++pass) {
            for (engine::GameObject* leaf : leaves)
                benchmark::DoNotOptimize(leaf->Position());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(leaves.size()) * 2);
    engine::World::Reset();
}
BENCHMARK(BM_WorldPositionsOfADeepTree)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A copy of a small template, as the match-3 generator makes one for every new element: an
// object with two components, one of which points at the other.
struct Kind : engine::ComponentT<Kind> {
    int type = 3;
};
struct Piece : engine::ComponentT<Piece> {
    engine::Ref<Kind> kind;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(kind); }
};

void BM_InstantiateSmallTemplate(benchmark::State& state) {
    engine::World::Reset();
    engine::GameObject* tmpl = engine::GameObject::CreateTemplate("element_3");
    tmpl->AddComponent<Piece>()->kind = tmpl->AddComponent<Kind>();
    std::vector<engine::GameObject*> made;
    made.reserve(64);
    for (auto _ : state) {
        made.push_back(engine::Instantiate(tmpl));
        if (made.size() == 64) {
            state.PauseTiming();
            for (engine::GameObject* go : made)
                engine::DestroyImmediate(go);
            made.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    engine::World::Reset();
}
BENCHMARK(BM_InstantiateSmallTemplate);

// One raise of an event with two listeners, as the model raises one for every step of a cascade.
void BM_EventRaise(benchmark::State& state) {
    engine::Event<const int&> event;
    long sum = 0;
    event.Add([&sum](const int& v) { sum += v; });
    event.Add([&sum](const int& v) { sum -= v / 2; });
    int v = 0;
    for (auto _ : state) {
        event.Raise(++v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise);

}  // namespace
