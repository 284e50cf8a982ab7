// The match-3 game model on the 8 x 8 level's templates, at 8 x 8 and 9 x 9 (the cascades and the
// start also on a series of sizes up to 32 x 32): a cascade started by chained supertiles, the
// hint search over a field with transparent blockers and no possible swap (its worst case), one
// accepted swap's full cascade on a field with every complication, and the first fill with every
// complication. Each cascade and start first holds the model's event stream, on many seeds,
// against a model whose falls, matches and new elements are written the straightforward way
// (StraightModel), and is also timed with that model.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "m3core/events/data/CombinationFoundData.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3core/events/data/NoMatchesEventData.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3game/ISupertile.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3game/SupertileElement.h"
#include "m3game/SupertileTemplates.h"
#include "m3game/events/ElementsDeletedData.h"

namespace {

namespace Game = Tovrel::VantleMatch3Game;
namespace M3 = Tovrel::VantleM3;

using Game::TypeDestroyElements;
using M3::Models::IGamefieldElement;

class BenchModel : public Game::Match3GamefieldModel {
  public:
    using Match3GamefieldModel::Match3GamefieldModel;
    void Set(int index, IGamefieldElement* element) {
        gamefieldElements.at(static_cast<std::size_t>(index)) = element;
    }
};

// The falls, the handling of a match and the choice of a new element written for plain reading:
// every kind asked by a cross-cast, the column above every empty cell looked at again, every
// pass over the whole field, every neighbour of a match collected before it is looked at.
class StraightModel : public BenchModel {
  public:
    StraightModel(std::shared_ptr<Game::Match3GamefieldGenerator> generator,
                  std::shared_ptr<M3::Matchers::GamefieldMatchersList> matchers,
                  std::vector<M3::Models::GamefieldElement*> supertiles, int opaque, int below,
                  int transparent)
        : BenchModel(generator, nullptr, std::move(matchers), supertiles, opaque, below,
                     transparent),
          generator_(std::move(generator)),
          supertiles_(std::move(supertiles)),
          opaque_(opaque),
          below_(below) {}

  protected:
    static const Game::ISupertile* Supertile(const IGamefieldElement* e) {
        return dynamic_cast<const Game::ISupertile*>(e);
    }
    static bool Is(const IGamefieldElement* e, TypeDestroyElements kind) {
        const Game::ISupertile* s = Supertile(e);
        return s != nullptr && s->supertile()->TypeDestroyElements() == kind;
    }
    bool Frozen(const IGamefieldElement* e) const {
        return IsActivateFreezeMoveTransparentBlocker() &&
               Is(e, TypeDestroyElements::TRANSPARENT_BLOCKER);
    }

    bool ProcessFall() override {
        const int cols = Cols();
        const int rows = Rows();
        bool result = false;
        for (int row = rows - 2; row >= 0; --row) {
            for (int col = cols - 1; col >= 0; --col) {
                const int i = col + row * cols;
                IGamefieldElement* element = gamefieldElements[static_cast<std::size_t>(i)];
                if (element == nullptr) {
                    bool blockerAbove = false;
                    for (int r = 0; r < row && !blockerAbove; ++r) {
                        blockerAbove =
                            Is(gamefieldElements[static_cast<std::size_t>(col + r * cols)],
                               TypeDestroyElements::TRANSPARENT_BLOCKER);
                    }
                    result = !blockerAbove;
                    continue;
                }
                int t = i;
                int r = row;
                while (!Frozen(gamefieldElements[static_cast<std::size_t>(t)]) && r + 1 < rows &&
                       gamefieldElements[static_cast<std::size_t>(t + cols)] == nullptr) {
                    ++r;
                    t += cols;
                }
                if (!result && r + 1 < rows &&
                    gamefieldElements[static_cast<std::size_t>(t + cols)] == nullptr) {
                    result = DiagonalRoll(t, col, r);
                }
                if (t != i) {
                    gamefieldElements[static_cast<std::size_t>(t)] = element;
                    gamefieldElements[static_cast<std::size_t>(i)] = nullptr;
                    RaiseOnGamefieldUpdated(M3::Events::GamefieldEvent(
                        M3::Events::GamefieldEventType::ElementMoved,
                        std::make_shared<M3::Events::Data::ElementMovedData>(i, t, element)));
                    result = true;
                }
            }
        }
        return result;
    }

    void ProcessMatch(const MatchElementsData& match) override {
        const std::vector<IGamefieldElement*> before =
            GetMatchedElements(match.matchedElementIndices);
        std::vector<IGamefieldElement*> around;
        for (int index : match.matchedElementIndices) {
            for (IGamefieldElement* neighbour : GetNeighboursElements(index)) {
                bool seen = false;
                for (IGamefieldElement* a : around) {
                    seen = seen || a == neighbour;
                }
                if (!seen) {
                    around.push_back(neighbour);
                }
            }
        }
        for (IGamefieldElement* element : around) {
            if (!Is(element, TypeDestroyElements::OPAQUE_BLOCKER)) {
                continue;
            }
            auto* blocker = const_cast<Game::ISupertile*>(Supertile(element));
            blocker->SetData(blocker->data() - 1);
            if (blocker->data() > 0) {
                continue;
            }
            for (auto& cell : gamefieldElements) {
                if (cell == element) {
                    cell = nullptr;
                    break;
                }
            }
            RaiseOnGamefieldUpdated(
                M3::Events::GamefieldEvent(M3::Events::GamefieldEventType::MatchFound,
                                           std::make_shared<M3::Events::Data::MatchFoundEventData>(
                                               std::vector<IGamefieldElement*>{element})));
        }
        CheckElementsForSupertile(match);
        GamefieldModel::ProcessMatch(match);
        DestroyTransparentBlocker(before, match.matchedElementIndices);
    }

    IGamefieldElement* GetNewGameFieldElement(int col, int row) override {
        const int batch = counter_++ / Cols();
        if (!CellsForComplications()) {
            return GamefieldModel::GetNewGameFieldElement(col, row);
        }
        const auto& cells = *CellsForComplications();
        for (std::size_t position = 0; position < cells.size(); ++position) {
            if (cells[position] != ColRow{batch, col}) {
                continue;
            }
            const int p = static_cast<int>(position);
            if (p < opaque_) {
                return generator_->GetNewOpaqueBlocker();
            }
            if (p < opaque_ + below_) {
                return generator_->GetNewBelowDestroy();
            }
            const int type = engine::Random::Range(1, generator_->Types() + 1);
            for (M3::Models::GamefieldElement* candidate : supertiles_) {
                if (Is(candidate, TypeDestroyElements::TRANSPARENT_BLOCKER) &&
                    candidate->elementType == type) {
                    return generator_->GenerateElement(candidate);
                }
            }
            return generator_->GenerateElement(nullptr);
        }
        return GamefieldModel::GetNewGameFieldElement(col, row);
    }

  private:
    std::shared_ptr<Game::Match3GamefieldGenerator> generator_;
    std::vector<M3::Models::GamefieldElement*> supertiles_;
    int opaque_;
    int below_;
    int counter_ = 0;
};

// Every event and state change as numbers: elements by the order they were first seen, with
// their type and supertile number, so that two runs on the same seed compare exactly.
class StreamRecorder {
  public:
    std::vector<long long> stream;

    void Attach(M3::Models::GamefieldModel& model) {
        model.OnGamefieldUpdated.Add([this](const M3::Events::GamefieldEvent& e) { On(e); });
        model.OnGamefieldStateUpdated.Add([this](M3::Models::GamefieldStateType s) {
            stream.push_back(1000 + static_cast<int>(s));
        });
    }
    void Element(const IGamefieldElement* e) {
        if (e == nullptr) {
            stream.push_back(0);
            return;
        }
        const auto [it, added] = ids_.emplace(e, static_cast<long long>(ids_.size()) + 1);
        stream.push_back(it->second);
        stream.push_back(e->ElementGamefieldType());
        const Game::ISupertile* s = dynamic_cast<const Game::ISupertile*>(e);
        stream.push_back(s != nullptr ? s->data() : -1);
    }

  private:
    std::unordered_map<const IGamefieldElement*, long long> ids_;

    void On(const M3::Events::GamefieldEvent& e) {
        namespace D = M3::Events::Data;
        using Deleted = Packages::VantleMatch3Game::Runtime::Match3::GameFieldModel::Events::
            ElementsDeletedData;
        stream.push_back(100 + static_cast<int>(e.eventType));
        if (const auto* d = e.DataAs<D::ElementCreatedData>()) {
            stream.push_back(d->GamefieldIndex);
            Element(d->Element);
        } else if (const auto* d = e.DataAs<D::ElementMovedData>()) {
            stream.push_back(d->FromGamefieldIndex);
            stream.push_back(d->ToGamefieldIndex);
            Element(d->Element);
        } else if (const auto* d = e.DataAs<D::MatchFoundEventData>()) {
            stream.push_back(static_cast<long long>(d->MatchedElements.size()));
            for (const IGamefieldElement* m : d->MatchedElements) {
                Element(m);
            }
        } else if (const auto* d = e.DataAs<D::NoMatchesEventData>()) {
            stream.push_back(d->FirstElementIndex);
            stream.push_back(d->SecondElementIndex);
            Element(d->FirstElement);
            Element(d->SecondElement);
        } else if (const auto* d = e.DataAs<::CombinationFoundData>()) {
            stream.push_back(d->firstElementIndex);
            stream.push_back(d->secondElementIndex);
        } else if (const auto* d = e.DataAs<Deleted>()) {
            stream.push_back(static_cast<long long>(d->DeletedElements.size()));
            for (const IGamefieldElement* m : d->DeletedElements) {
                Element(m);
            }
        }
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
    // Element objects are never destroyed without a view; drop them between runs. The world
    // tidies its lists of objects at the end of a frame, which a benchmark never reaches by
    // itself: without that frame the slots of every earlier run pile up and each later run
    // (a 9x9 start after a 32x32 cascade: 46 -> 159 us) pays for them, as a game never does.
    static void DropElements() {
        for (engine::GameObject* go : engine::World::Get().AllObjects()) {
            engine::DestroyImmediate(go);
        }
        engine::World::Get().Step(0.0f);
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

// ---- The scenarios, for either model ----------------------------------------------------------

// A model of the benchmark's own kind or the straightforward one, on the level's templates.
std::unique_ptr<BenchModel> MakeModel(Level& level, bool straight, int n, int opaque, int below,
                                      int transparent) {
    if (!straight) {
        return level.Model(n, opaque, below, transparent);
    }
    level.generator->cols = n;
    level.generator->rows = n;
    return std::make_unique<StraightModel>(level.generator, level.matchers, level.supertiles,
                                           opaque, below, transparent);
}

// Each scenario makes its model, sets it up (not timed) and runs its operation (timed); the
// set-up and the operation draw from the shared random source, seeded before the set-up.
struct Scenario {
    int opaque = 0;
    int below = 0;
    int transparent = 0;
    std::function<void(Level&, BenchModel&)> setUp;
    std::function<void(BenchModel&)> operation;

    std::unique_ptr<BenchModel> Make(Level& level, bool straight, int n) const {
        return MakeModel(level, straight, n, opaque, below, transparent);
    }
};

// Chained supertiles: a horizontal line that reaches two vertical lines, which reach a
// horizontal line and a cross; then the whole cascade to rest.
const Scenario kSupertileChain{
    0, 0, 0,
    [](Level& level, BenchModel& model) {
        model.Start();
        const int cols = model.Cols();
        model.Set(0 + 3 * cols, level.Make("line_h_1"));
        model.Set(2 + 3 * cols, level.Make("line_v_2"));
        model.Set(5 + 3 * cols, level.Make("line_v_3"));
        model.Set(2 + 6 * cols, level.Make("line_h_4"));
        model.Set(7 + 6 * cols, level.Make("cross_5"));
    },
    [](BenchModel& model) { model.UseBooster(Game::BoosterType::OneElement, 3 * model.Cols()); }};

// One accepted swap (the model's own hint) and its whole cascade, on a field with four
// opaque blockers, three below-destroy elements and four transparent blockers.
const Scenario kHintSwap{4, 3, 4, [](Level&, BenchModel& model) { model.Start(); },
                         [](BenchModel& model) {
                             if (const auto hint = model.GetFirstPossibleCombination()) {
                                 model.SwapElements(hint->firstElementIndex,
                                                    hint->secondElementIndex);
                             }
                         }};

// The first fill of an empty level with every complication, to rest.
const Scenario kStart{4, 3, 4, [](Level&, BenchModel&) {},
                      [](BenchModel& model) { model.Start(); }};

constexpr std::uint64_t kSeeds = 64;

// The whole event stream of set-up and operation, and the field after them, on one seed.
std::vector<long long> Stream(const Scenario& scenario, int n, bool straight, std::uint64_t seed) {
    Level& level = TheLevel();
    Level::DropElements();
    engine::Random::Seed(seed);
    StreamRecorder recorder;
    auto model = scenario.Make(level, straight, n);
    recorder.Attach(*model);
    scenario.setUp(level, *model);
    // The set-up may have placed elements no event announced.
    for (int i = 0; i < model->Cols() * model->Rows(); ++i) {
        recorder.Element(model->GetGamefieldElement(i));
    }
    scenario.operation(*model);
    recorder.stream.push_back(-2);
    for (int i = 0; i < model->Cols() * model->Rows(); ++i) {
        recorder.Element(model->GetGamefieldElement(i));
    }
    Level::DropElements();
    return recorder.stream;
}

// Whether the model and the straightforward one agree on every seed; checked once per
// scenario and size in a run, since the repetitions would only check it again.
bool Agrees(const Scenario& scenario, int n) {
    static std::set<std::pair<const Scenario*, int>> checked;
    if (!checked.insert({&scenario, n}).second) {
        return true;
    }
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        if (Stream(scenario, n, false, seed) != Stream(scenario, n, true, seed)) {
            checked.erase({&scenario, n});
            return false;
        }
    }
    return true;
}

// Times the operation on seeds 1, 2, ...; reports the cells, the events an operation raised
// and the time per cell and per event.
void Run(benchmark::State& state, const Scenario& scenario, bool straight) {
    const int n = static_cast<int>(state.range(0));
    if (!straight && !Agrees(scenario, n)) {
        state.SkipWithError("model and straightforward model disagree");
        return;
    }
    Level& level = TheLevel();
    std::uint64_t seed = 1;
    std::int64_t events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Level::DropElements();
        engine::Random::Seed(seed++);
        auto model = scenario.Make(level, straight, n);
        // Events are built only for a subscriber, as for the view; the set-up's own events
        // are not the operation's.
        bool counting = false;
        model->OnGamefieldUpdated.Add([&](const M3::Events::GamefieldEvent&) {
            if (counting) {
                ++events;
            }
        });
        scenario.setUp(level, *model);
        counting = true;
        state.ResumeTiming();
        scenario.operation(*model);
        benchmark::DoNotOptimize(model.get());
    }
    Level::DropElements();
    const double runs = static_cast<double>(state.iterations());
    state.counters["cells"] = n * n;
    state.counters["events"] = benchmark::Counter(static_cast<double>(events) / runs);
    state.counters["per_cell"] =
        benchmark::Counter(runs * n * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_event"] = benchmark::Counter(
        static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_M3Game_SupertileChainCascade(benchmark::State& state) {
    Run(state, kSupertileChain, false);
}
void BM_M3Game_SupertileChainCascade_Reference(benchmark::State& state) {
    Run(state, kSupertileChain, true);
}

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

void BM_M3Game_HintSwapCascadeWithComplications(benchmark::State& state) {
    Run(state, kHintSwap, false);
}
void BM_M3Game_HintSwapCascadeWithComplications_Reference(benchmark::State& state) {
    Run(state, kHintSwap, true);
}

void BM_M3Game_StartWithComplications(benchmark::State& state) {
    Run(state, kStart, false);
}
void BM_M3Game_StartWithComplications_Reference(benchmark::State& state) {
    Run(state, kStart, true);
}

// Every cascade and the start over a series of sizes, to show how they grow with the cells. A
// fixed number of runs, so that the seeds, and with them the work, are the same in every
// repetition: the cascades on the two small sizes have more of them, being short.
void SmallSizes(benchmark::internal::Benchmark* b) {
    b->Arg(8)->Arg(9)->Iterations(300)->Unit(benchmark::kMicrosecond);
}
void FieldSizes(benchmark::internal::Benchmark* b) {
    for (int n : {8, 9, 12, 16, 24, 32}) {
        b->Arg(n);
    }
    b->Iterations(100)->Unit(benchmark::kMicrosecond);
}
void LargeSizes(benchmark::internal::Benchmark* b) {
    for (int n : {12, 16, 24, 32}) {
        b->Arg(n);
    }
    b->Iterations(100)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_M3Game_SupertileChainCascade)->Apply(SmallSizes);
BENCHMARK(BM_M3Game_SupertileChainCascade)->Apply(LargeSizes);
BENCHMARK(BM_M3Game_SupertileChainCascade_Reference)->Apply(FieldSizes);
BENCHMARK(BM_M3Game_HintSwapCascadeWithComplications)->Apply(SmallSizes);
BENCHMARK(BM_M3Game_HintSwapCascadeWithComplications)->Apply(LargeSizes);
BENCHMARK(BM_M3Game_HintSwapCascadeWithComplications_Reference)->Apply(FieldSizes);
BENCHMARK(BM_M3Game_StartWithComplications)->Apply(FieldSizes);
BENCHMARK(BM_M3Game_StartWithComplications_Reference)->Apply(FieldSizes);

}  // namespace
