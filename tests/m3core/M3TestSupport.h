/*
 * Turns a small drawn board into a running game model and records what the model reports as short
 * lines of text. A test passes rows of characters or a Board to the fixture, which makes a fake
 * generator of that size, builds the model over it and fills the cells; a Trace attached
 * afterwards collects events and state changes. The generator owns the elements and the model's
 * cells are plain pointers to them, so the generator must outlive any use of the cells. Random
 * choices come from the engine's shared source, which the fixture seeds before each test.
 */
#pragma once
// Small doubles and helpers for the match-3 core tests: plain elements that are not scene
// objects, a generator making them, a model that opens its protected parts, matcher factories
// and a readable trace of what a model reports.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "m3core/Exceptions.h"
#include "m3core/events/data/CombinationFoundData.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3core/events/data/NoMatchesEventData.h"
#include "m3core/generators/IGamefieldGenerator.h"
#include "m3core/matchers/CustomComboMatcher.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3core/models/GamefieldModel.h"

namespace m3test {

namespace M3 = Tovrel::VantleM3;
using M3::Matchers::CustomComboMatcher;
using M3::Matchers::GamefieldMatchersList;
using M3::Models::GamefieldModel;
using M3::Models::GamefieldStateType;
using M3::Models::IGamefieldElement;

struct FakeElement final : IGamefieldElement {
    explicit FakeElement(int t) : type(t) {}
    int type;
    int ElementGamefieldType() const override { return type; }
};

/// Makes FakeElements; the random choice draws from the engine's source like the real one.
class FakeGenerator final : public M3::Generators::IGamefieldGenerator {
  public:
    // The types are the choices for random cells. The list must not be empty when a cell is
    // generated, because the drawn index is used unchecked.
    FakeGenerator(int cols, int rows, std::vector<int> plainTypes)
        : cols_(cols), rows_(rows), plainTypes_(std::move(plainTypes)) {}
    int Cols() const override { return cols_; }
    int Rows() const override { return rows_; }
    IGamefieldElement* GenerateElement(int col, int row) override {
        // The range check comes before the draw, so a refused cell uses up no random value and a
        // scripted sequence stays in step.
        if (col < 0 || col >= cols_ || row < 0 || row >= rows_) {
            throw M3::ArgumentOutOfRangeException();
        }
        // The upper bound is the list size and is taken as exclusive: four types give an index
        // from 0 to 3, and a list of one type leaves no choice at all.
        const int i = engine::Random::Range(0, static_cast<int>(plainTypes_.size()));
        return Make(plainTypes_[static_cast<std::size_t>(i)]);
    }
    IGamefieldElement* GenerateElement(M3::Models::GamefieldElement* t) override {
        if (t == nullptr)
            throw M3::Exception("Element prefab for generate is null.");
        // The template is read for its type alone; the result is another FakeElement with no link
        // to the scene.
        return Make(t->elementType);
    }
    // A deque keeps references to its elements valid while it grows at the end, so pointers handed
    // out earlier stay good. A vector would move its elements when it reallocates and leave the
    // model's cells dangling.
    IGamefieldElement* Make(int type) { return &made_.emplace_back(type); }
    // Elements placed by MakeModel count too, since they also go through Make.
    std::size_t MadeCount() const { return made_.size(); }

  private:
    int cols_;
    int rows_;
    std::vector<int> plainTypes_;
    std::deque<FakeElement> made_;
};

/// A model with its protected parts reachable from the tests.
class ProbeModel : public GamefieldModel {
  public:
    using GamefieldModel::GamefieldModel;
    using GamefieldModel::Handle_OnNextState;
    using GamefieldModel::PostProcessMatches;
    using GamefieldModel::ProcessFall;
    using GamefieldModel::ProcessMatch;
    using GamefieldModel::ProcessMatchResultElement;

    // Writes the cell directly, without a notification from here, and at() throws for an index
    // outside the field. A null pointer empties the cell.
    void Set(int index, IGamefieldElement* e) { gamefieldElements.at(index) = e; }
    IGamefieldElement* At(int index) const { return gamefieldElements.at(index); }
    // Returns a copy, so a test can keep the cells from before a step and compare them afterwards.
    std::vector<IGamefieldElement*> Cells() const { return gamefieldElements; }
    // The model keeps ownership of the state; the pointer is valid no longer than the model.
    AbstractGamefieldState* Mix() { return mixGameFieldState.get(); }
    AbstractGamefieldState* FallState() { return fallGamefieldState.get(); }
};

// The pattern is listed row by row and needs width × height values, as in a 3 × 1 line with {1, 1,
// 1}.
inline std::shared_ptr<CustomComboMatcher> MakeMatcher(int width, int height,
                                                       std::vector<int> pattern, int major = 0,
                                                       std::vector<int> excluded = {}) {
    auto m = std::make_shared<CustomComboMatcher>();
    m->SetWidth(width);
    m->SetHeight(height);
    m->SetPattern(std::move(pattern));
    m->SetMajorCellIndex(major);
    m->notMatchElementTypes = std::move(excluded);
    // Comes last, so whatever it works out from the fields sees their final values.
    m->OnEnable();
    return m;
}

inline std::shared_ptr<GamefieldMatchersList> Lines3() {
    auto list = std::make_shared<GamefieldMatchersList>();
    // The horizontal line stands before the vertical one; both use cell 0 as the major cell.
    list->matchers = {MakeMatcher(3, 1, {1, 1, 1}), MakeMatcher(1, 3, {1, 1, 1})};
    return list;
}

/// A field given as rows of characters: '1'..'9' are types, '.' is an empty cell.
struct Board {
    int cols = 0;
    int rows = 0;
    // Stored row by row, so the cell at (col, row) has index row × cols + col.
    std::vector<int> types;  // 0 = empty
};
// For {"12.", "345"} the result is 3 columns, 2 rows and the types 1, 2, 0, 3, 4, 5.
inline Board ParseBoard(const std::vector<std::string>& lines) {
    Board b;
    b.rows = static_cast<int>(lines.size());
    // The width is taken from the first line, so all lines must have the same length. An empty
    // list gives 0 columns without touching lines[0].
    b.cols = b.rows ? static_cast<int>(lines[0].size()) : 0;
    for (const auto& line : lines) {
        for (char c : line)
            b.types.push_back(c == '.' ? 0 : c - '0');
    }
    return b;
}

/// A readable trace: "Created 3:2" (index:type), "Moved 0>3", "Match 1,1,-", "NoMatches 0,1",
/// "Hint 1,2", "Deleted", and "[Fall]" for a state notification.
class Trace {
  public:
    // The handlers capture this, so the trace must stay at its address for as long as the model
    // can notify it. Attach it before Start, or the first events are missed.
    void Attach(GamefieldModel& model) {
        model.OnGamefieldUpdated.Add([this](const M3::Events::GamefieldEvent& e) { On(e); });
        model.OnGamefieldStateUpdated.Add([this](GamefieldStateType s) {
            lines.push_back(std::string("[") + M3::Models::ToString(s) + "]");
        });
    }
    std::vector<std::string> lines;
    // State notifications add a line but no event, so the two lists differ in length and an index
    // into one does not fit the other.
    std::vector<M3::Events::GamefieldEvent> events;
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            // Lines made from events begin with a letter, so the bracket alone marks a state.
            if (l[0] == '[')
                out.push_back(l);
        }
        return out;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

  private:
    void On(const M3::Events::GamefieldEvent& e) {
        using namespace M3::Events::Data;
        events.push_back(e);
        auto type = [](const IGamefieldElement* el) {
            return el ? std::to_string(el->ElementGamefieldType()) : std::string("-");
        };
        // DataAs gives null for data of another type, so the chain goes on to the first type that
        // fits.
        if (auto* d = e.DataAs<ElementCreatedData>()) {
            lines.push_back("Created " + std::to_string(d->GamefieldIndex) + ":" +
                            type(d->Element));
        } else if (auto* d = e.DataAs<ElementMovedData>()) {
            lines.push_back("Moved " + std::to_string(d->FromGamefieldIndex) + ">" +
                            std::to_string(d->ToGamefieldIndex));
        } else if (auto* d = e.DataAs<MatchFoundEventData>()) {
            std::string s = "Match ";
            // A comma precedes every element except the first, and a null element is shown as a
            // dash, so its place in the match stays visible.
            for (std::size_t i = 0; i < d->MatchedElements.size(); ++i) {
                s += (i ? "," : "") + type(d->MatchedElements[i]);
            }
            lines.push_back(s);
        } else if (auto* d = e.DataAs<NoMatchesEventData>()) {
            lines.push_back("NoMatches " + std::to_string(d->FirstElementIndex) + "," +
                            std::to_string(d->SecondElementIndex));
        } else if (auto* d = e.DataAs<CombinationFoundData>()) {
            lines.push_back("Hint " + std::to_string(d->firstElementIndex) + "," +
                            std::to_string(d->secondElementIndex));
        } else {
            lines.push_back("Other");
        }
    }
};

/// Every test starts from an empty engine world and a known random source.
class M3Test : public ::testing::Test {
  protected:
    // The fixed seed makes the draws repeat from run to run. A test that needs another sequence
    // seeds again in its own body, before it builds the model.
    void SetUp() override {
        engine::World::Reset();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        engine::Random::Seed(1);
    }
    void TearDown() override { engine::World::Reset(); }

    /// A model over a FakeGenerator of the board's size, filled with the board.
    std::unique_ptr<ProbeModel> MakeModel(const Board& b,
                                          std::shared_ptr<GamefieldMatchersList> matchers,
                                          std::vector<int> plainTypes = {1, 2, 3, 4}) {
        generator = std::make_shared<FakeGenerator>(b.cols, b.rows, std::move(plainTypes));
        auto model = std::make_unique<ProbeModel>(generator, std::move(matchers));
        // Board elements are made directly, not drawn, so filling uses no random value and a board
        // may hold types that are absent from plainTypes. Cells of type 0 are skipped and stay as
        // the model's constructor left them.
        for (int i = 0; i < static_cast<int>(b.types.size()); ++i) {
            if (b.types[static_cast<std::size_t>(i)] != 0) {
                model->Set(i, generator->Make(b.types[static_cast<std::size_t>(i)]));
            }
        }
        return model;
    }
    std::unique_ptr<ProbeModel> MakeModel(const std::vector<std::string>& lines,
                                          std::shared_ptr<GamefieldMatchersList> matchers,
                                          std::vector<int> plainTypes = {1, 2, 3, 4}) {
        return MakeModel(ParseBoard(lines), std::move(matchers), std::move(plainTypes));
    }

    // Null until MakeModel is called, and replaced by the next call. As a fixture member it
    // outlives a model held in a local variable of the test body.
    std::shared_ptr<FakeGenerator> generator;
};

/// Types of the model's cells, 0 for empty.
inline std::vector<int> TypesOf(const ProbeModel& m) {
    // Keeps the index order of Board::types, so a result can be compared directly with a parsed
    // board.
    std::vector<int> out;
    for (auto* e : m.Cells())
        out.push_back(e ? e->ElementGamefieldType() : 0);
    return out;
}

}  // namespace m3test
