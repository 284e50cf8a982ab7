// The match-3 game model on the 8 x 8 level's templates, at 8 x 8 and 9 x 9 (the start also on a
// series of sizes up to 32 x 32): a cascade started by chained supertiles, the hint search over a
// field with transparent blockers and no possible swap (its worst case), one accepted swap's full
// cascade on a field with every complication, and the first fill with every complication.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3game/SupertileTemplates.h"

namespace {

namespace Game = Tovrel::VantleMatch3Game;
namespace M3 = Tovrel::VantleM3;

class BenchModel : public Game::Match3GamefieldModel {
  public:
    using Match3GamefieldModel::Match3GamefieldModel;
    void Set(int index, M3::Models::IGamefieldElement* element) {
        gamefieldElements.at(static_cast<std::size_t>(index)) = element;
    }
};

// The level's templates, matchers and generator, loaded once.
struct Level {
    M3::Models::ElementTemplateRegistry registry;
    std::vector<M3::Models::GamefieldElement*> supertiles;
    std::shared_ptr<Game::Match3GamefieldGenerator> generator;
    std::shared_ptr<M3::Matchers::GamefieldMatchersList> matchers;

    Level() {
        engine::World::Reset();
        supertiles = Game::SupertileTemplates::Load("m3game/templates.json", registry);
        generator =
            Game::Match3GamefieldGenerator::Load("m3game/generators/level_8x8.json", registry);
        matchers = M3::Matchers::GamefieldMatchersList::Load("m3game/matchers.json", registry);
    }
    // The generator tells the model its size, so one generator serves every size in turn.
    std::unique_ptr<BenchModel> Model(int n, int opaque, int below, int transparent) {
        generator->cols = n;
        generator->rows = n;
        return std::make_unique<BenchModel>(generator, nullptr, matchers, supertiles, opaque, below,
                                            transparent);
    }
    M3::Models::IGamefieldElement* Make(const char* name) {
        return generator->GenerateElement(registry.FindElement(name));
    }
    // Element objects are never destroyed without a view; drop them between runs.
    static void DropElements() {
        for (engine::GameObject* go : engine::World::Get().AllObjects()) {
            engine::DestroyImmediate(go);
        }
    }
};

// Another benchmark may have reset the world (and with it the templates) in between.
Level& TheLevel() {
    static std::unique_ptr<Level> level;
    if (!level || level->registry.FindElement("element_1") == nullptr) {
        level = std::make_unique<Level>();
    }
    return *level;
}

// Chained supertiles: a horizontal line that reaches two vertical lines, which reach a
// horizontal line and a cross; then the whole cascade to rest.
void BM_M3Game_SupertileChainCascade(benchmark::State& state) {
    Level& level = TheLevel();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Level::DropElements();
        engine::Random::Seed(seed++);
        auto model = level.Model(static_cast<int>(state.range(0)), 0, 0, 0);
        model->OnGamefieldUpdated.Add([](const M3::Events::GamefieldEvent&) {});
        model->Start();
        const int cols = model->Cols();
        model->Set(0 + 3 * cols, level.Make("line_h_1"));
        model->Set(2 + 3 * cols, level.Make("line_v_2"));
        model->Set(5 + 3 * cols, level.Make("line_v_3"));
        model->Set(2 + 6 * cols, level.Make("line_h_4"));
        model->Set(7 + 6 * cols, level.Make("cross_5"));
        state.ResumeTiming();
        model->UseBooster(Game::BoosterType::OneElement, 3 * cols);
        benchmark::DoNotOptimize(model.get());
    }
    Level::DropElements();
}
BENCHMARK(BM_M3Game_SupertileChainCascade)
    ->Arg(8)
    ->Arg(9)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// No possible swap anywhere (diagonal stripes of three types), with eight transparent
// blockers of the stripe's type: the search visits every cell and every swap.
void BM_M3Game_HintSearchWithBlockersNoSwap(benchmark::State& state) {
    Level& level = TheLevel();
    Level::DropElements();
    auto model = level.Model(static_cast<int>(state.range(0)), 0, 0, 0);
    const int cols = model->Cols();
    const int rows = model->Rows();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int type = (col + row) % 3 + 1;
            const bool blocker = (col * 3 + row * 5) % 8 == 0;
            const std::string name =
                (blocker ? "transparent_blocker_" : "element_") + std::to_string(type);
            model->Set(col + row * cols, level.Make(name.c_str()));
        }
    }
    if (model->GetFirstPossibleCombination() != nullptr) {
        state.SkipWithError("the field has a possible swap");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->GetFirstPossibleCombination());
    }
    Level::DropElements();
}
BENCHMARK(BM_M3Game_HintSearchWithBlockersNoSwap)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);

// One accepted swap (the model's own hint) and its whole cascade, on a field with four
// opaque blockers, three below-destroy elements and four transparent blockers.
void BM_M3Game_HintSwapCascadeWithComplications(benchmark::State& state) {
    Level& level = TheLevel();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Level::DropElements();
        engine::Random::Seed(seed++);
        auto model = level.Model(static_cast<int>(state.range(0)), 4, 3, 4);
        model->OnGamefieldUpdated.Add([](const M3::Events::GamefieldEvent&) {});
        model->Start();
        const auto hint = model->GetFirstPossibleCombination();
        state.ResumeTiming();
        if (hint) {
            model->SwapElements(hint->firstElementIndex, hint->secondElementIndex);
        }
        benchmark::DoNotOptimize(model.get());
    }
    Level::DropElements();
}
BENCHMARK(BM_M3Game_HintSwapCascadeWithComplications)
    ->Arg(8)
    ->Arg(9)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// The first fill of an empty level with every complication, to rest.
void BM_M3Game_StartWithComplications(benchmark::State& state) {
    Level& level = TheLevel();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Level::DropElements();
        engine::Random::Seed(seed++);
        auto model = level.Model(static_cast<int>(state.range(0)), 4, 3, 4);
        model->OnGamefieldUpdated.Add([](const M3::Events::GamefieldEvent&) {});
        state.ResumeTiming();
        model->Start();
        benchmark::DoNotOptimize(model.get());
    }
    Level::DropElements();
}
BENCHMARK(BM_M3Game_StartWithComplications)
    ->Arg(8)
    ->Arg(9)
    ->Arg(12)
    ->Arg(16)
    ->Arg(24)
    ->Arg(32)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
