// The match-3 core's hot operations with the standard matchers (8 x 8 and 9 x 9; start and cascade
// also up to 32 x 32), each next to the straightforward version of tests/support/M3Reference.h.
// Every pair is checked for identical results before it is timed.
//
//   tovrel-bench --benchmark_filter=M3

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "m3core/generators/SimpleGamefieldGenerator.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3core/models/GamefieldModel.h"
#include "tests/support/M3Reference.h"

namespace {

namespace M3 = Tovrel::VantleM3;
using M3::Models::GamefieldModel;
using M3::Models::IGamefieldElement;

// Types run from 1 to kTypes. The literal lists {1, 2, 3, 4, 5} given to the reference simulators
// below must change together with this number, or the two sides play with different types.
constexpr int kTypes = 5;

struct PlainElement final : IGamefieldElement {
    explicit PlainElement(int t) : type(t) {}
    int type;
    int ElementGamefieldType() const override { return type; }
};

// Elements that are not scene objects: isolates the rules from object creation.
class PlainGenerator final : public M3::Generators::IGamefieldGenerator {
  public:
    explicit PlainGenerator(int n) : n_(n) {}
    int Cols() const override { return n_; }
    int Rows() const override { return n_; }
    // The cell is ignored and each new element takes exactly one random draw. The order in which a
    // model asks for elements therefore decides the field, which is what makes runs on one seed
    // comparable.
    IGamefieldElement* GenerateElement(int, int) override {
        return Make(1 + engine::Random::Range(0, kTypes));
    }
    IGamefieldElement* GenerateElement(M3::Models::GamefieldElement* t) override {
        return Make(t->elementType);
    }
    // The model keeps the raw pointer returned here. A deque never moves its existing elements
    // when it grows at the end, so earlier pointers stay valid; a vector would break them on
    // reallocation.
    IGamefieldElement* Make(int type) { return &made_.emplace_back(type); }
    // Ends the life of every element handed out so far. Call it only when no model still points at
    // them: the timed loops do so at the top of an iteration, after the previous iteration's model
    // has gone out of scope.
    void Clear() { made_.clear(); }

  private:
    int n_;
    std::deque<PlainElement> made_;
};

class OpenModel : public GamefieldModel {
  public:
    using GamefieldModel::GamefieldModel;
    // Writes the cell directly, raising no event and running no rules, so a test field can hold
    // ready matches. The index is col + row * cols and is not range-checked.
    void Set(int i, IGamefieldElement* e) { gamefieldElements[static_cast<std::size_t>(i)] = e; }
    std::vector<int> Types() const {
        std::vector<int> out;
        for (auto* e : gamefieldElements)
            out.push_back(e ? e->ElementGamefieldType() : m3ref::kEmpty);
        return out;
    }
};

std::shared_ptr<M3::Matchers::GamefieldMatchersList> StandardMatchers() {
    // Both statics are built on the first call and shared by all benchmarks, so the JSON is loaded
    // once. The registry comes first because loading the list uses it, and it is destroyed after
    // the list for the same reason.
    static M3::Models::ElementTemplateRegistry registry;
    static auto list =
        M3::Matchers::GamefieldMatchersList::Load("m3/standard_matchers.json", registry);
    return list;
}

// A field of the given types on a plain generator.
struct PlainField {
    // Owns the elements that the model's cells point at, so it has to live at least as long as the
    // model is used.
    std::shared_ptr<PlainGenerator> generator;
    std::unique_ptr<OpenModel> model;
    // The types as laid at set-up, which the reference takes as its input. They do not follow
    // later changes of the model.
    std::vector<int> types;
};
// Needs at least n * n types, row by row. The model is never started, so the field stays exactly
// as given.
PlainField MakeField(int n, const std::vector<int>& types) {
    PlainField f;
    f.generator = std::make_shared<PlainGenerator>(n);
    f.model = std::make_unique<OpenModel>(f.generator, StandardMatchers());
    for (int i = 0; i < n * n; ++i)
        f.model->Set(i, f.generator->Make(types[static_cast<std::size_t>(i)]));
    f.types = types;
    return f;
}
std::vector<int> RandomTypes(int n, std::uint64_t seed) {
    // Reseeding the shared random source makes the field depend on n and seed alone, so a
    // benchmark and its reference counterpart get the same input without passing it between them.
    engine::Random::Seed(seed);
    std::vector<int> t(static_cast<std::size_t>(n * n));
    for (auto& v : t)
        v = 1 + engine::Random::Range(0, kTypes);
    return t;
}
// Five types laid so that no swap of neighbours makes a line or a square: the hint search
// tries every swap and finds none.
std::vector<int> NoMoveTypes(int n) {
    // Each row is the one above shifted by two: row 0 starts 1 2 3 4 5 and row 1 starts 3 4 5 1 2.
    // Equal types are five cells apart within a row or a column, and the nearest equal ones lie a
    // knight's move away, such as column 0 of row 0 and column 1 of row 2.
    std::vector<int> t;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            t.push_back((c + 2 * r) % kTypes + 1);
    }
    return t;
}

// Order counts, both of the matches and of the indices inside each one, so two results with the
// same matches in a different order are reported as different.
bool SameMatches(const std::vector<M3::Matchers::MatchElementsData>& a,
                 const std::vector<m3ref::Match>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].matchedElementIndices != b[i].indices ||
            a[i].matchResultElementIndex != b[i].resultIndex)
            return false;
    }
    return true;
}

// ---- GetMatches ---------------------------------------------------------------------------

void BM_M3_GetMatches(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto f = MakeField(n, RandomTypes(n, 5));
    const auto patterns = m3ref::FromList(*StandardMatchers());
    // Runs once, before the timed loop, so its cost is not measured. After SkipWithError the
    // function has to return without entering that loop.
    if (!SameMatches(f.model->GetMatches(), m3ref::AllMatches(patterns, f.types, n, n))) {
        state.SkipWithError("library and reference disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model->GetMatches());
}
void BM_M3_GetMatches_Reference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The same size and seed as in BM_M3_GetMatches, so both time the same field. The reference
    // works on the bare type numbers, with no model or element objects.
    const auto types = RandomTypes(n, 5);
    const auto patterns = m3ref::FromList(*StandardMatchers());
    for (auto _ : state)
        benchmark::DoNotOptimize(m3ref::AllMatches(patterns, types, n, n));
}

// ---- Hint search without any possible swap -------------------------------------------------

void BM_M3_HintNoMove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto f = MakeField(n, NoMoveTypes(n));
    const auto patterns = m3ref::FromList(*StandardMatchers());
    // Both searches must find nothing, which is also their comparison here. The field must hold no
    // ready match either, since the benchmark is about a field at rest.
    if (f.model->GetFirstPossibleCombination() != nullptr ||
        m3ref::FirstPossibleSwap(patterns, f.types, n, n).has_value() ||
        !f.model->GetMatches().empty()) {
        state.SkipWithError("the field was meant to have no move");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model->GetFirstPossibleCombination());
}
void BM_M3_HintNoMove_Reference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto types = NoMoveTypes(n);
    const auto patterns = m3ref::FromList(*StandardMatchers());
    for (auto _ : state)
        benchmark::DoNotOptimize(m3ref::FirstPossibleSwap(patterns, types, n, n));
}

// ---- Start from an empty field to rest ------------------------------------------------------

constexpr std::uint64_t kSeeds = 64;

// Compares one seed's event stream with the reference; the view's subscriber is the recorder.
bool StartAgrees(int n, std::uint64_t seed) {
    PlainField f{std::make_shared<PlainGenerator>(n), nullptr, {}};
    f.model = std::make_unique<OpenModel>(f.generator, StandardMatchers());
    m3ref::Recorder recorder;
    // Attached before Start, so that the events of the first fill are recorded too.
    recorder.Attach(*f.model);
    engine::Random::Seed(seed);
    f.model->Start();
    std::vector<int> plain;
    for (int t = 1; t <= kTypes; ++t)
        plain.push_back(t);
    m3ref::Simulator sim(n, n, m3ref::FromList(*StandardMatchers()), plain);
    // The model's run has advanced the shared random source, so it is seeded again: the simulator
    // must draw the same numbers from the beginning for the event streams to be equal.
    engine::Random::Seed(seed);
    sim.Start();
    return recorder.events == sim.events;
}

void BM_M3_StartToRest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Covers seeds 0 to 63, the same ones the timed loop cycles through, so every start that is
    // timed has been compared first.
    for (std::uint64_t s = 0; s < kSeeds; ++s) {
        if (!StartAgrees(n, s)) {
            state.SkipWithError("library and reference disagree");
            return;
        }
    }
    auto generator = std::make_shared<PlainGenerator>(n);
    std::uint64_t seed = 0;
    double allEvents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pause keeps clearing, building the model and seeding out of the measured time.
        // Without the clear, the elements of all earlier iterations would pile up in the
        // generator.
        generator->Clear();
        OpenModel model(generator, StandardMatchers());
        std::size_t events = 0;
        model.OnGamefieldUpdated.Add([&](const M3::Events::GamefieldEvent&) { ++events; });
        // Wraps around after 63: iteration 64 uses seed 0 again, so a long run repeats the same 64
        // starts.
        engine::Random::Seed(seed++ % kSeeds);
        state.ResumeTiming();
        model.Start();
        benchmark::DoNotOptimize(events);
        allEvents += static_cast<double>(events);
    }
    // The events themselves grow faster than the cells (a larger field cascades longer): this
    // and the time per cell tell the work the rules demand from the cost of doing it.
    state.counters["events_per_cell"] =
        allEvents / static_cast<double>(state.iterations()) / static_cast<double>(n * n);
    // kIsRate divides the cell count by the elapsed time and kInvert turns that into time per
    // cell. For example, 100 iterations at n = 8 are 6400 cells; if they take 0.64 ms, the counter
    // shows 100 ns.
    state.counters["time_per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_M3_StartToRest_Reference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto patterns = m3ref::FromList(*StandardMatchers());
    const std::vector<int> plain{1, 2, 3, 4, 5};
    std::uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The simulator keeps its field and its events, so each iteration needs a new one, made
        // while the clock is paused.
        m3ref::Simulator sim(n, n, patterns, plain);
        engine::Random::Seed(seed++ % kSeeds);
        state.ResumeTiming();
        sim.Start();
        benchmark::DoNotOptimize(sim.events.size());
    }
}

// The same with real element objects made from templates, as in the game.
void BM_M3_StartToRest_SceneObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Starts from a world without objects left by other benchmarks. The templates made below live
    // in this world, so it must not be reset again until the loop is over.
    engine::World::Reset();
    auto generator = std::make_shared<M3::Generators::SimpleGamefieldGenerator>();
    generator->cols = n;
    generator->rows = n;
    std::vector<M3::Models::GamefieldElement*> templates;
    for (int t = 1; t <= kTypes; ++t) {
        auto* go = engine::GameObject::CreateTemplate("element_" + std::to_string(t));
        auto* e = go->AddComponent<M3::Models::GamefieldElement>();
        e->elementType = t;
        templates.push_back(e);
    }
    generator->SetElementsForGeneration(templates);
    std::uint64_t seed = 0;
    std::vector<IGamefieldElement*> created;
    for (auto _ : state) {
        state.PauseTiming();
        // Destroys the scene objects of the previous iteration, whose model is already gone, while
        // the clock is paused. The cast relies on every element having been made from the
        // GamefieldElement templates above.
        for (auto* e : created) {
            engine::DestroyImmediate(static_cast<M3::Models::GamefieldElement*>(e)->gameObject());
        }
        created.clear();
        GamefieldModel model(generator, StandardMatchers());
        // The creation events are how the benchmark learns which objects to destroy later. The
        // listener runs inside the timed Start, so its small cost is part of the result.
        model.OnGamefieldUpdated.Add([&](const M3::Events::GamefieldEvent& e) {
            if (auto* d = e.DataAs<M3::Events::Data::ElementCreatedData>()) {
                created.push_back(d->Element);
            }
        });
        engine::Random::Seed(seed++ % kSeeds);
        state.ResumeTiming();
        model.Start();
    }
    // Removes the elements of the last iteration, which no later pass of the loop destroys,
    // together with the templates.
    engine::World::Reset();
}

// ---- One accepted swap and its cascade -------------------------------------------------------

// Compares one seed's first swap and its cascade with the reference.
bool SwapAgrees(int n, std::uint64_t seed) {
    auto generator = std::make_shared<PlainGenerator>(n);
    OpenModel model(generator, StandardMatchers());
    m3ref::Recorder recorder;
    recorder.Attach(model);
    engine::Random::Seed(seed);
    model.Start();
    auto hint = model.GetFirstPossibleCombination();
    model.SwapElements(hint->firstElementIndex, hint->secondElementIndex);
    m3ref::Simulator sim(n, n, m3ref::FromList(*StandardMatchers()), {1, 2, 3, 4, 5});
    engine::Random::Seed(seed);
    sim.Start();
    // The last event of a start is the rest and the one before it is the hint: with 10 events the
    // hint is at index 8. It is copied because Swap adds to the same list.
    const auto last = sim.events[sim.events.size() - 2];
    // Each side swaps the pair from its own hint, so a difference in the hint search also shows up
    // as a difference in the streams, which cover the start, the swap and its cascade.
    sim.Swap(last.a, last.b);
    return recorder.events == sim.events;
}

void BM_M3_SwapCascade(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (std::uint64_t s = 0; s < kSeeds; ++s) {
        // Seeds 1000 to 1063, the range that the timed loop uses.
        if (!SwapAgrees(n, 1000 + s)) {
            state.SkipWithError("library and reference disagree");
            return;
        }
    }
    auto generator = std::make_shared<PlainGenerator>(n);
    std::uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        generator->Clear();
        OpenModel model(generator, StandardMatchers());
        std::size_t events = 0;
        model.OnGamefieldUpdated.Add([&](const M3::Events::GamefieldEvent&) { ++events; });
        // The remainder is taken before the addition, so the seed stays within 1000 to 1063 and
        // iteration 64 returns to 1000.
        engine::Random::Seed(1000 + seed++ % kSeeds);
        // The fill and the hint search happen while the clock is paused, leaving only the swap and
        // its cascade to be timed. The events counter includes the fill, so it is not the number
        // of events of the swap.
        model.Start();
        auto hint = model.GetFirstPossibleCombination();
        state.ResumeTiming();
        model.SwapElements(hint->firstElementIndex, hint->secondElementIndex);
        benchmark::DoNotOptimize(events);
    }
}
void BM_M3_SwapCascade_Reference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto patterns = m3ref::FromList(*StandardMatchers());
    const std::vector<int> plain{1, 2, 3, 4, 5};
    std::uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m3ref::Simulator sim(n, n, patterns, plain);
        engine::Random::Seed(1000 + seed++ % kSeeds);
        // The start is needed for its field and its hint, but is not timed, as in
        // BM_M3_SwapCascade.
        sim.Start();
        const auto hint = sim.events[sim.events.size() - 2];  // the hint before the rest
        state.ResumeTiming();
        sim.Swap(hint.a, hint.b);
        benchmark::DoNotOptimize(sim.events.size());
    }
}

BENCHMARK(BM_M3_GetMatches)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_M3_GetMatches_Reference)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_M3_HintNoMove)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_M3_HintNoMove_Reference)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);
// Start and a cascade also over a series of sizes, to show how they grow with the cells.
void FieldSizes(benchmark::internal::Benchmark* b) {
    // From 8 to 32 the cells grow 16 times, from 64 to 1024, so a cost linear in the cells would
    // grow 16 times as well.
    for (int n : {8, 9, 12, 16, 24, 32})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
// The 64-seed comparison inside the benchmark function runs for each of these sizes, before that
// size is timed.
BENCHMARK(BM_M3_StartToRest)->Apply(FieldSizes);
BENCHMARK(BM_M3_StartToRest_Reference)->Apply(FieldSizes);
BENCHMARK(BM_M3_StartToRest_SceneObjects)->Apply(FieldSizes);
BENCHMARK(BM_M3_SwapCascade)->Apply(FieldSizes);
BENCHMARK(BM_M3_SwapCascade_Reference)->Apply(FieldSizes);

}  // namespace
