#pragma once
// Helpers for the match-3 game model tests: element templates made by token, a generator that
// plays a written-down first fill, a model with its protected steps reachable, and a readable
// trace of everything the model reports.
//
// Field pictures are rows of tokens, top row first, separated by spaces:
//   1..5  a plain element of that type          .    an empty cell
//   H3    horizontal line supertile of type 3   V3   vertical line    X3  cross
//   T     type supertile (element type 10)      t3   transparent blocker of type 3
//   O2    opaque blocker with 2 hits left (type 11)   B   below-destroy element (type 12)

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "m3core/Exceptions.h"
#include "m3core/events/data/CombinationFoundData.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3core/events/data/NoMatchesEventData.h"
#include "m3core/matchers/CustomComboMatcher.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3game/ElementWithBooster.h"
#include "m3game/Match3GamefieldGenerator.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3game/events/ElementsDeletedData.h"

namespace m3gametest {

namespace M3 = Tovrel::VantleM3;
namespace Game = Tovrel::VantleMatch3Game;
using Game::BoosterType;
using Game::Match3GamefieldModel;
using Game::TypeDestroyElements;
using M3::Events::GamefieldEvent;
using M3::Events::GamefieldEventType;
using M3::Matchers::CustomComboMatcher;
using M3::Matchers::GamefieldMatchersList;
using M3::Models::GamefieldElement;
using M3::Models::GamefieldStateType;
using M3::Models::IGamefieldElement;
using DeletedData =
    Packages::VantleMatch3Game::Runtime::Match3::GameFieldModel::Events::ElementsDeletedData;

inline constexpr int kTypeSupertileType = 10;
inline constexpr int kOpaqueType = 11;
inline constexpr int kBelowDestroyType = 12;

/// Templates by token, made on first use; they live until World::Reset.
class Templates {
  public:
    GamefieldElement* Get(const std::string& token);
    /// Plain templates 1..n, in type order.
    std::vector<GamefieldElement*> Plain(int n);
    /// Every supertile template a level uses: lines and cross of 1..n, the type supertile,
    /// transparent blockers 1..n; in that order.
    std::vector<GamefieldElement*> Supertiles(int n);

  private:
    std::map<std::string, GamefieldElement*> made_;
};

/// The event's record as T; a record of another type fails the test (by an exception, so
/// that the test stops instead of crashing).
template <class T>
const T& Data(const GamefieldEvent& e) {
    const T* d = e.DataAs<T>();
    if (d == nullptr) {
        throw std::logic_error(std::string("event ") + M3::Events::ToString(e.eventType) +
                               " carries a record of another type");
    }
    return *d;
}

/// The token of an element as the pictures write it ("." for nullptr).
std::string Token(const IGamefieldElement* element);

/// A generator that hands out a queued list of templates for its random draws, then falls
/// back to the seeded random choice.
class ScriptedGenerator final : public Game::Match3GamefieldGenerator {
  public:
    std::deque<GamefieldElement*> queue;
    IGamefieldElement* GenerateElement(int col, int row) override;
    using Match3GamefieldGenerator::GenerateElement;
};

/// The model with its protected steps reachable, and cells that a test can set directly.
class ProbeModel : public Match3GamefieldModel {
  public:
    using Match3GamefieldModel::GetNewGameFieldElement;
    using Match3GamefieldModel::Handle_OnNextState;
    using Match3GamefieldModel::Match3GamefieldModel;
    using Match3GamefieldModel::PostProcessMatches;
    using Match3GamefieldModel::ProcessFall;
    using Match3GamefieldModel::ProcessMatch;
    using Match3GamefieldModel::ProcessMatchResultElement;

    void Set(int index, IGamefieldElement* element) { gamefieldElements.at(index) = element; }
    AbstractGamefieldState* FallState() { return fallGamefieldState.get(); }
};

/// Everything the model reports, in order, as short lines:
///   "created 4 H1", "moved 3>11 2", "match [1 . 1]", "deleted [2 2 H2]", "nomatch 3 4",
///   "hint 3 4", "state Fall".
class Trace {
  public:
    explicit Trace(Match3GamefieldModel& model);
    std::vector<std::string> lines;
    std::vector<GamefieldEvent> events;
    GamefieldStateType lastState = GamefieldStateType::Generate;
    int stateChanges = 0;
    /// The lines up to (not including) the first state notification.
    std::vector<std::string> UntilFirstState() const;
    void Clear() {
        lines.clear();
        events.clear();
        stateChanges = 0;
    }
};

/// Whether every ElementMoved of a transparent blocker in these trace lines was raised by a
/// reshuffle (lines are taken as following the first fill).
::testing::AssertionResult TransparentBlockersMovedOnlyByReshuffles(
    const std::vector<std::string>& lines);

std::shared_ptr<CustomComboMatcher> Line(int length, bool horizontal,
                                         GamefieldElement* result = nullptr);

class M3GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Back to an empty world between the cases of a table (templates made again, seeded).
    void Fresh();
    /// Matchers: lines of 5 (type supertile), 4 (horizontal / vertical line), 3 (plain);
    /// the type supertile, the opaque blocker and the below-destroy element never match.
    std::shared_ptr<GamefieldMatchersList> StandardMatchers();
    std::shared_ptr<ScriptedGenerator> MakeGenerator(int cols, int rows, int types = 5);

    /// The supertiles array the models get: Templates::Supertiles(5).
    std::vector<GamefieldElement*> Supertiles() { return templates.Supertiles(5); }
    /// A model over `picture` placed directly into the cells (no state machine run).
    std::unique_ptr<ProbeModel> Place(const std::vector<std::string>& picture);
    /// A model whose first fill produces `picture` and that rests in UserInput afterwards
    /// (the test fails when the picture matches at once or has no possible swap).
    std::unique_ptr<ProbeModel> StartWith(const std::vector<std::string>& picture,
                                          std::shared_ptr<GamefieldMatchersList> matchers = {});
    /// The field as a picture.
    static std::vector<std::string> Picture(const Match3GamefieldModel& model);
    static int Index(const Match3GamefieldModel& model, int col, int row) {
        return model.ColRowToGamefieldIndex(col, row);
    }

    Templates templates;
    std::shared_ptr<ScriptedGenerator> generator;
    /// Set by StartWith before the first fill and cleared after it.
    std::unique_ptr<Trace> trace;
};

}  // namespace m3gametest
