// Frame cost of the object loop: every object carries one component with an Update, as a
// scene full of small behaviours would; and world positions asked of a deep tree.
#include <benchmark/benchmark.h>

#include <vector>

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
