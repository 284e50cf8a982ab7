/*
 * Plays a whole match-3 game on flat vectors, stored row by row, and notes every step as an Event.
 * FromMatcher and FromList turn the library's matchers into Patterns, which FindMatches and
 * FirstPossibleSwap try on a field. Simulator uses them to go through Generate, Fall, Check and
 * Mix until it comes to Rest, where Swap may be called. Recorder writes a library model's events
 * in the same form. For equal streams both runs need the same random state at the start, and the
 * number and order of the Range calls here must not change.
 */
#pragma once
// A straightforward version of the match-3 rules, written for plain reading rather than for
// speed: every window of every pattern summed cell by cell, every hint candidate tried on a
// copy of the field, the state machine as one loop over a state variable. It works on type
// numbers only and shares no code with the library, so the tests and the benchmarks can hold
// the library's answers and event streams against it.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "m3core/events/GamefieldEvent.h"
#include "m3core/events/data/CombinationFoundData.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3core/events/data/NoMatchesEventData.h"
#include "m3core/matchers/CustomComboMatcher.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/GamefieldModel.h"

namespace m3ref {

/// An empty cell in a field of type numbers.
constexpr int kEmpty = INT_MIN;

// A window of width by height cells, stored row by row. The field cell under `major` gives the
// type to be matched and is also where a result element is placed. P is the exact sum FindMatches
// must reach.
struct Pattern {
    int width = 1;
    int height = 1;
    std::vector<int> cells{0};
    int major = 0;
    std::vector<int> excluded;
    int P = 0;
    bool hasResult = false;
    int resultType = 0;
};

inline Pattern FromMatcher(const Tovrel::VantleM3::Matchers::CustomComboMatcher& m) {
    Pattern p;
    p.width = m.Width();
    p.height = m.Height();
    p.cells = m.Pattern();
    p.major = m.MajorCellIndex();
    p.excluded = m.notMatchElementTypes;
    p.P = m.P;
    // Without a prefab hasResult stays false, and a match then leaves only empty cells behind.
    if (auto* result = m.MatchResultElementPrefab()) {
        p.hasResult = true;
        p.resultType = result->elementType;
    }
    return p;
}

inline std::vector<Pattern> FromList(const Tovrel::VantleM3::Matchers::GamefieldMatchersList& l) {
    std::vector<Pattern> out;
    // The order is kept because it matters: CheckPass clears the matches of one pattern before it
    // looks for those of the next.
    for (const auto& m : l.matchers)
        out.push_back(FromMatcher(*m));
    return out;
}

// Indices are field indices in the order of the pattern's cells. Equality compares that order too,
// not just the set of cells.
struct Match {
    std::vector<int> indices;
    int resultIndex = 0;
    int majorType = 0;
    bool operator==(const Match&) const = default;
};

inline bool Contains(const std::vector<int>& v, int x) {
    for (int y : v) {
        if (y == x)
            return true;
    }
    return false;
}

/// Every window of the pattern whose weighted sum over the cells of the major type equals P.
inline std::vector<Match> FindMatches(const Pattern& p, const std::vector<int>& types, int cols,
                                      int rows) {
    std::vector<Match> out;
    // Only windows that lie wholly inside the field are tried: a pattern 3 wide in 5 columns
    // starts at column 0, 1 or 2. A pattern larger than the field finds nothing.
    for (int top = 0; top + p.height <= rows; ++top) {
        for (int left = 0; left + p.width <= cols; ++left) {
            // Turns pattern cell k into a field index. With width 3, top 1, left 2 and 5 columns,
            // k = 4 is the pattern's row 1, column 1, so the result is (1 + 1) * 5 + 2 + 1 = 13.
            auto at = [&](int k) { return (top + k / p.width) * cols + left + k % p.width; };
            const int majorType = types[at(p.major)];
            if (majorType == kEmpty)
                continue;
            // For an excluded type no cell is accepted and the sum stays 0, so the window is not
            // skipped outright: it still matches if P is 0.
            const bool excluded = Contains(p.excluded, majorType);
            std::uint32_t sum = 0;
            for (int k = 0; k < p.width * p.height; ++k) {
                const int cell = types[at(k)];
                const bool accepted = !excluded && cell != kEmpty && cell == majorType;
                if (accepted) {
                    // Each cell has its own bit, so the sum tells which ones fitted. For cells 1 1
                    // 1 a row 5 5 5 gives 2 + 4 + 8 = 14, while 5 5 6 with the first cell as major
                    // gives 6. A cell of 0 adds nothing, whatever lies under it. The shift must
                    // stay below 32, which limits a pattern to 31 cells; unsigned arithmetic lets
                    // large sums wrap.
                    sum += static_cast<std::uint32_t>(p.cells[k]) * (std::uint32_t{1} << (k + 1));
                }
            }
            if (static_cast<std::int32_t>(sum) != p.P)
                continue;
            Match m;
            for (int k = 0; k < p.width * p.height; ++k) {
                // Only a cell of exactly 1 is part of the match. A cell with another weight
                // affects the sum, but the element under it stays on the field.
                if (p.cells[k] == 1)
                    m.indices.push_back(at(k));
            }
            m.resultIndex = at(p.major);
            m.majorType = majorType;
            out.push_back(m);
        }
    }
    return out;
}

// The field is not changed between patterns, so overlapping matches are all listed, unlike in
// CheckPass.
inline std::vector<Match> AllMatches(const std::vector<Pattern>& patterns,
                                     const std::vector<int>& types, int cols, int rows) {
    std::vector<Match> out;
    for (const auto& p : patterns) {
        auto found = FindMatches(p, types, cols, rows);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

/// The first swap (cell by cell, right before down) after which some pattern matches.
inline std::optional<std::pair<int, int>> FirstPossibleSwap(const std::vector<Pattern>& patterns,
                                                            const std::vector<int>& types, int cols,
                                                            int rows) {
    // Meant for a field without matches: if one were there already, a swap that leaves it standing
    // would count as a possible move. In a field of 2 by 2 the pairs are tried in the order 0-1,
    // 0-2, 1-3, 2-3, so each pair comes up once.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int i = row * cols + col;
            const int partners[2] = {col + 1 < cols ? i + 1 : -1, row + 1 < rows ? i + cols : -1};
            for (int j : partners) {
                if (j < 0)
                    continue;
                std::vector<int> copy = types;
                std::swap(copy[i], copy[j]);
                if (!AllMatches(patterns, copy, cols, rows).empty())
                    return std::make_pair(i, j);
            }
        }
    }
    return std::nullopt;
}

/// One event or state notification, with elements named by creation order (1, 2, ...; 0 for
/// an empty entry) and by type, so two runs can be compared exactly.
struct Event {
    // The numbers have to agree with the library's event types, because Recorder casts those
    // straight to `kind`. States start at 10 to keep clear of them; Check, for example, becomes
    // 12.
    enum Kind {
        Created = 0,
        Moved = 1,
        MatchFound = 2,
        NoMatches = 3,
        Hint = 5,
        State = 10,  // + the state type's number
    };
    int kind = 0;
    // For Created, `a` is the cell; for Moved, `a` and `b` are the old and the new cell; for
    // NoMatches and Hint they are the two cells of the swap. Matches and states leave both at 0.
    int a = 0;
    int b = 0;
    std::vector<int> ids;
    std::vector<int> types;
    bool operator==(const Event&) const = default;
};

inline std::string Describe(const Event& e) {
    std::string s = "kind " + std::to_string(e.kind) + " (" + std::to_string(e.a) + ", " +
                    std::to_string(e.b) + ") ids";
    for (int id : e.ids)
        s += " " + std::to_string(id);
    s += " types";
    for (int t : e.types)
        s += " " + (t == kEmpty ? std::string("-") : std::to_string(t));
    return s;
}

/// Records a library model's events in the form above.
class Recorder {
  public:
    // Call this before the model starts, since ids are counted from the Created events. The
    // handlers keep `this`, so the recorder must stay in place for as long as the model can send
    // events. Both handlers write to one list, which keeps events and state changes in their true
    // order.
    void Attach(Tovrel::VantleM3::Models::GamefieldModel& model) {
        using namespace Tovrel::VantleM3;
        model.OnGamefieldUpdated.Add([this](const Events::GamefieldEvent& e) { OnEvent(e); });
        model.OnGamefieldStateUpdated.Add([this](Models::GamefieldStateType s) {
            events.push_back(Event{Event::State + static_cast<int>(s), 0, 0, {}, {}});
        });
    }
    std::vector<Event> events;

  private:
    std::unordered_map<const Tovrel::VantleM3::Models::IGamefieldElement*, int> ids_;
    int Id(const Tovrel::VantleM3::Models::IGamefieldElement* e) const {
        if (e == nullptr)
            return 0;
        auto it = ids_.find(e);
        // -1 marks an element whose creation was not seen. Simulator never uses that id, so a
        // comparison fails there and does not pass by chance.
        return it == ids_.end() ? -1 : it->second;
    }
    static int Type(const Tovrel::VantleM3::Models::IGamefieldElement* e) {
        return e ? e->ElementGamefieldType() : kEmpty;
    }
    void OnEvent(const Tovrel::VantleM3::Events::GamefieldEvent& e) {
        using namespace Tovrel::VantleM3::Events;
        using namespace Tovrel::VantleM3::Events::Data;
        Event r;
        r.kind = static_cast<int>(e.eventType);
        if (auto* d = e.DataAs<ElementCreatedData>()) {
            // Ids start at 1 and grow by one for each creation, just like nextId_ in Simulator.
            const int id = static_cast<int>(ids_.size()) + 1;
            ids_[d->Element] = id;
            r.a = d->GamefieldIndex;
            r.ids = {id};
            r.types = {Type(d->Element)};
        } else if (auto* d = e.DataAs<ElementMovedData>()) {
            r.a = d->FromGamefieldIndex;
            r.b = d->ToGamefieldIndex;
            r.ids = {Id(d->Element)};
            r.types = {Type(d->Element)};
        } else if (auto* d = e.DataAs<MatchFoundEventData>()) {
            // The order of the elements is kept as sent, so it has to be the order of the
            // pattern's cells for the streams to be equal.
            for (auto* el : d->MatchedElements) {
                r.ids.push_back(Id(el));
                r.types.push_back(Type(el));
            }
        } else if (auto* d = e.DataAs<NoMatchesEventData>()) {
            r.a = d->FirstElementIndex;
            r.b = d->SecondElementIndex;
            r.ids = {Id(d->FirstElement), Id(d->SecondElement)};
            r.types = {Type(d->FirstElement), Type(d->SecondElement)};
        } else if (auto* d = e.DataAs<CombinationFoundData>()) {
            r.a = d->firstElementIndex;
            r.b = d->secondElementIndex;
        }
        events.push_back(std::move(r));
    }
};

/// The whole game on type numbers: the first fill, swaps, cascades and reshuffles, drawing
/// from the engine's shared random source in the same order as the rules prescribe.
class Simulator {
  public:
    // These numbers must equal the library's state types, as both sides add them to Event::State.
    enum StateId { Generate = 0, Fall = 1, Check = 2, Rest = 3, Mix = 4 };

    /// `plainTypes[i]` is the type of the generator's template i.
    Simulator(int cols, int rows, std::vector<Pattern> patterns, std::vector<int> plainTypes)
        : cols_(cols),
          rows_(rows),
          patterns_(std::move(patterns)),
          plainTypes_(std::move(plainTypes)),
          types_(static_cast<std::size_t>(cols * rows), kEmpty),
          ids_(static_cast<std::size_t>(cols * rows), 0) {}

    // Only ever appended to; a caller that wants the events of a single swap has to clear the list
    // or remember its length.
    std::vector<Event> events;
    const std::vector<int>& Types() const { return types_; }
    StateId State() const { return state_; }

    // Run sets the first state without a notification, so the stream begins with the first Created
    // event, and Fall is the first state reported.
    void Start() { Run(Generate); }

    void Swap(int first, int second) {
        if (state_ != Rest)
            throw std::logic_error("reference: swap while not at rest");
        const int d = std::abs(first - second);
        // A pair whose indices differ by neither 1 nor the number of columns is dropped without an
        // event, such as cells 2 and 4 in a field of 5 columns.
        if (d != 1 && d != cols_)
            return;
        std::swap(types_[first], types_[second]);
        std::swap(ids_[first], ids_[second]);
        // The swap is tried on the real field and undone if nothing matches. NoMatches is written
        // after the undoing, so it names both elements in their old cells.
        if (AllMatches(patterns_, types_, cols_, rows_).empty()) {
            std::swap(types_[first], types_[second]);
            std::swap(ids_[first], ids_[second]);
            events.push_back(Event{Event::NoMatches,
                                   first,
                                   second,
                                   {ids_[first], ids_[second]},
                                   {types_[first], types_[second]}});
            return;
        }
        // The elements have changed places already, so the one that came from `first` is read at
        // `second`. With ids 7 and 9 the stream says that 7 went from first to second, then that 9
        // went from second to first.
        events.push_back(Event{Event::Moved, first, second, {ids_[second]}, {types_[second]}});
        events.push_back(Event{Event::Moved, second, first, {ids_[first]}, {types_[first]}});
        // Needed here because Run does not report the state it starts in.
        Notify(Check);
        Run(Check);
    }

  private:
    int cols_;
    int rows_;
    std::vector<Pattern> patterns_;
    std::vector<int> plainTypes_;
    std::vector<int> types_;
    std::vector<int> ids_;
    // Starts at 1 because 0 stands for an empty cell, and an id is never given out twice.
    int nextId_ = 1;
    // Counts reshuffles in a row; any match or possible move sets it back to 0.
    int reshuffles_ = 0;
    StateId state_ = Generate;

    int Idx(int col, int row) const { return row * cols_ + col; }
    void Notify(StateId s) {
        state_ = s;
        events.push_back(Event{Event::State + static_cast<int>(s), 0, 0, {}, {}});
    }
    // Overwrites whatever the cell held, with no event for the old element. Callers pass a cell
    // that is empty or just cleared.
    void Place(int index, int type) {
        types_[index] = type;
        ids_[index] = nextId_++;
        events.push_back(Event{Event::Created, index, 0, {ids_[index]}, {type}});
    }

    void Run(StateId s) {
        state_ = s;
        while (state_ != Rest) {
            switch (state_) {
                case Generate:
                    // New elements enter only in the top row, and Fall carries them down. An empty
                    // field of 3 rows therefore takes three rounds of Generate and Fall before the
                    // first Check.
                    for (int col = 0; col < cols_; ++col) {
                        if (types_[Idx(col, 0)] != kEmpty)
                            continue;
                        // A number is drawn only for an empty cell. Drawing before the test above
                        // would shift all later picks. plainTypes_ must not be empty, as there
                        // would be nothing to pick.
                        const int pick =
                            engine::Random::Range(0, static_cast<int>(plainTypes_.size()));
                        Place(Idx(col, 0), plainTypes_[pick]);
                    }
                    Notify(Fall);
                    break;
                case Fall:
                    Notify(FallPass() ? Generate : Check);
                    break;
                case Check:
                    CheckPass();
                    break;
                case Mix:
                    Reshuffle();
                    // Fall comes next, not Check. With no empty cells it moves nothing and passes
                    // straight on to Check.
                    Notify(Fall);
                    break;
                case Rest:
                    break;
            }
        }
    }

    bool FallPass() {
        bool result = false;
        // Starts at the second row from the bottom, as the last one cannot fall, and works upwards
        // so that lower elements have settled before those above land on them. The direction of
        // the columns only decides the order of the events.
        for (int row = rows_ - 2; row >= 0; --row) {
            for (int col = cols_ - 1; col >= 0; --col) {
                const int i = Idx(col, row);
                if (types_[i] == kEmpty) {
                    // An empty cell calls for another Generate even when nothing moved in this
                    // pass; otherwise Check would see a field with gaps.
                    result = true;
                    continue;
                }
                int r = row;
                while (r + 1 < rows_ && types_[Idx(col, r + 1)] == kEmpty)
                    ++r;
                if (r == row)
                    continue;
                const int t = Idx(col, r);
                types_[t] = types_[i];
                ids_[t] = ids_[i];
                types_[i] = kEmpty;
                ids_[i] = 0;
                // One event covers the whole drop: falling from row 0 to row 3 is a single move,
                // not three.
                events.push_back(Event{Event::Moved, i, t, {ids_[t]}, {types_[t]}});
                result = true;
            }
        }
        return result;
    }

    void CheckPass() {
        bool processed = false;
        for (const auto& p : patterns_) {
            // The matches of one pattern are all found before the first is cleared, so they can
            // overlap. With 5 5 5 5 and a pattern of three without a result, the first match
            // clears three cells, and the second then reports ids 0, 0 and that of the last
            // element, with two empty types. A result placed by the first match can be taken by
            // the second in the same way.
            for (const auto& m : FindMatches(p, types_, cols_, rows_)) {
                Event e{Event::MatchFound, 0, 0, {}, {}};
                for (int i : m.indices) {
                    e.ids.push_back(ids_[i]);
                    e.types.push_back(types_[i]);
                }
                // Written before the cells are cleared, since the ids and types are gone
                // afterwards.
                events.push_back(e);
                for (int i : m.indices) {
                    types_[i] = kEmpty;
                    ids_[i] = 0;
                }
                // Comes after the clearing, because the result's cell is often one of the matched
                // cells and would be emptied again.
                if (p.hasResult)
                    Place(m.resultIndex, p.resultType);
                processed = true;
            }
        }
        if (processed) {
            reshuffles_ = 0;
            Notify(Fall);
            return;
        }
        // Reached only when no pattern matched, as FirstPossibleSwap requires.
        if (auto hint = FirstPossibleSwap(patterns_, types_, cols_, rows_)) {
            reshuffles_ = 0;
            events.push_back(Event{Event::Hint, hint->first, hint->second, {}, {}});
            Notify(Rest);
            return;
        }
        // The counter allows 100 reshuffles; the check after the last of them throws. The state is
        // set to Rest directly, so the stream gets no Rest entry for this ending.
        if (reshuffles_ >= 100) {
            state_ = Rest;
            throw std::runtime_error("Gamefield has no possible move after 100 reshuffles.");
        }
        ++reshuffles_;
        Notify(Mix);
    }

    void Reshuffle() {
        const int n = cols_ * rows_;
        std::vector<Event> records;
        // There are n rounds with two draws each, even when a round is skipped: 18 draws for a
        // field of 3 by 3. The two draws are separate statements so that `a` is drawn before `b`.
        for (int rep = 0; rep < n; ++rep) {
            const int a = engine::Random::Range(0, n);
            const int b = engine::Random::Range(0, n);
            if (a == b || types_[a] == kEmpty || types_[b] == kEmpty)
                continue;
            std::swap(types_[a], types_[b]);
            std::swap(ids_[a], ids_[b]);
            // Keeps one record for each element, holding its latest move at the place of its
            // first. Let ids 1, 2, 3 lie in cells 0, 1, 2. Swapping 0 and 1, then 1 and 2, leaves
            // id 1 from 1 to 2, id 2 from 1 to 0 and id 3 from 2 to 1. The start given for id 1 is
            // that of its last step, not cell 0.
            auto note = [&](int from, int to) {
                Event e{Event::Moved, from, to, {ids_[to]}, {types_[to]}};
                for (auto& r : records) {
                    if (r.ids == e.ids) {
                        r = e;
                        return;
                    }
                }
                records.push_back(e);
            };
            note(a, b);
            note(b, a);
        }
        // The moves join the stream only after all rounds are done, so steps replaced by later
        // ones never appear in it.
        events.insert(events.end(), records.begin(), records.end());
    }
};

}  // namespace m3ref
