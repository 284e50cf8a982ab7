/*
 * Runs match-3 models through whole cascades and compares the order of their notifications with
 * written traces or with a reference simulator. A Trace attached to a model turns events and state
 * changes into text lines such as "Moved 2>8" and "[Fall]", so that one list shows how they
 * interleave. Start and SwapElements return when the model waits for input, unless a step or a
 * subscriber throws first. Random draws come from one global source, so a test that depends on
 * them seeds or scripts it before the call that consumes them. Attaching the trace before or after
 * Start decides whether the first fill is recorded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "M3TestSupport.h"
#include "m3core/generators/SimpleGamefieldGenerator.h"
#include "tests/support/M3Reference.h"

namespace m3test {
namespace {

using Lines = std::vector<std::string>;

class M3StateMachineTest : public M3Test {
  protected:
    // Replaces the global random source, so later draws, whether for new elements or for a
    // reshuffle, take these values in order. Call it just before the run to be scripted: a draw
    // made in between would shift the rest of the list.
    void Script(std::vector<int> draws) {
        engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(std::move(draws)));
    }
};

// Thrown by a subscriber to end a cascade at a chosen point.
struct StopHere {};

// New elements appear in the top row and fall as far as they can, so three rounds fill three rows.
// Draws 0 1 0 give types 1 2 1 at the bottom, 1 1 0 give 2 2 1 in the middle and 0 0 1 give 1 1 2
// at the top.
TEST_F(M3StateMachineTest, FirstFillOfAThreeByThreeFieldFromTheBottomUp) {
    // Draws pick template i of types {1, 2, 3}: the bottom row first, the top row last.
    Script({0, 1, 0, 1, 1, 0, 0, 0, 1});
    auto model = MakeModel(Board{3, 3, std::vector<int>(9, 0)}, Lines3(), {1, 2, 3});
    Trace trace;
    trace.Attach(*model);
    model->Start();
    // The first round has no "[Generate]" line because the model is already in that state when
    // Start runs. The last Fall reports no move, as the top row is already in place. The hint fits
    // the final field: exchanging cells 1 and 2 turns the right-hand column into 1 1 1.
    EXPECT_EQ(trace.lines,
              (Lines{"Created 0:1",    "Created 1:2", "Created 2:1", "[Fall]",      "Moved 2>8",
                     "Moved 1>7",      "Moved 0>6",   "[Generate]",  "Created 0:2", "Created 1:2",
                     "Created 2:1",    "[Fall]",      "Moved 2>5",   "Moved 1>4",   "Moved 0>3",
                     "[Generate]",     "Created 0:1", "Created 1:1", "Created 2:2", "[Fall]",
                     "[CheckMatches]", "Hint 1,2",    "[UserInput]"}));
    EXPECT_EQ(TypesOf(*model), (std::vector<int>{1, 1, 2, 2, 2, 1, 1, 2, 1}));
    // The moved element is the one created in the top cell before it.
    const auto& created = *trace.events[2].DataAs<M3::Events::Data::ElementCreatedData>();
    // The events list leaves out state notifications, so its indices differ from those of the
    // lines: events[3] is "Moved 2>8", while lines[3] is "[Fall]".
    const auto& moved = *trace.events[3].DataAs<M3::Events::Data::ElementMovedData>();
    EXPECT_EQ(moved.Element, created.Element);
    EXPECT_EQ(model->At(8), created.Element);
}

TEST_F(M3StateMachineTest, GeneratedMatchesAreClearedBeforeThePlayerMayMove) {
    int seen = 0;
    // Whether a random fill contains a line depends on the seed, so seeds are tried until five
    // fills with a match have been examined. The final check on the count keeps the test from
    // passing without having seen such a fill.
    for (std::uint64_t seed = 1; seed < 200 && seen < 5; ++seed) {
        engine::Random::Seed(seed);
        auto model = MakeModel(Board{5, 5, std::vector<int>(25, 0)}, Lines3(), {1, 2, 3});
        Trace trace;
        trace.Attach(*model);
        model->Start();
        const auto firstMatch =
            std::find_if(trace.lines.begin(), trace.lines.end(),
                         [](const auto& l) { return l.rfind("Match", 0) == 0; });
        if (firstMatch == trace.lines.end())
            continue;
        ++seen;
        // Both sides are positions in the same trace, so this says that the first match comes
        // before the first "[UserInput]". The checks after it establish that the field is full and
        // holds no line once Start has returned.
        EXPECT_LT(
            firstMatch - trace.lines.begin(),
            std::find(trace.lines.begin(), trace.lines.end(), "[UserInput]") - trace.lines.begin());
        EXPECT_EQ(trace.lines.back(), "[UserInput]");
        EXPECT_TRUE(model->GetMatches().empty());
        for (auto* e : model->Cells())
            EXPECT_NE(e, nullptr);
    }
    EXPECT_EQ(seen, 5);
}

TEST_F(M3StateMachineTest, SwapsAtRest) {
    struct Case {
        const char* name;
        int first, second;
        Lines expectedStart;  // the trace begins with these lines
        bool fieldUnchanged;
    };
    // Cells 2 and 3 are the end of the top row and the start of the middle one, and the request is
    // still answered with NoMatches. Cells 0 and 2 are not neighbours, and that request produces
    // no event at all.
    const Case cases[] = {
        {"not neighbours", 0, 2, {}, true},
        {"ends of two rows are neighbours", 2, 3, {"NoMatches 2,3"}, true},
        {"no match", 0, 1, {"NoMatches 0,1"}, true},
        // 3 <-> 4 makes a column of 1s (cells 0, 3, 6) for the vertical matcher only.
        {"second matcher only",
         3,
         4,
         {"Moved 3>4", "Moved 4>3", "[CheckMatches]", "Match 1,1,1"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = MakeModel(Lines{"123", "314", "142"}, Lines3(), {1, 2, 3, 4});
        ASSERT_TRUE(model->GetMatches().empty());
        ASSERT_NE(model->GetFirstPossibleCombination(), nullptr);
        model->Start();  // a full field with a hint: straight to rest
        // Attached after Start, so the first line recorded is the first effect of the swap.
        Trace trace;
        trace.Attach(*model);
        const auto before = model->Cells();
        model->SwapElements(c.first, c.second);
        ASSERT_GE(trace.lines.size(), c.expectedStart.size());
        // An accepted swap goes on to a refill with random types, so just the beginning of its
        // trace can be written down. For a refused swap the size check below turns this into a
        // comparison of the whole trace.
        EXPECT_EQ(Lines(trace.lines.begin(), trace.lines.begin() + c.expectedStart.size()),
                  c.expectedStart);
        if (c.fieldUnchanged) {
            EXPECT_EQ(trace.lines.size(), c.expectedStart.size());
            EXPECT_EQ(model->Cells(), before);
            // The request between cells that are not neighbours leaves no event to inspect. The
            // other refused swaps must name the two elements in the order in which their cells
            // were requested.
            if (!trace.events.empty()) {
                auto* d = trace.events[0].DataAs<M3::Events::Data::NoMatchesEventData>();
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->FirstElement, before[static_cast<std::size_t>(c.first)]);
                EXPECT_EQ(d->SecondElement, before[static_cast<std::size_t>(c.second)]);
            }
        } else {
            auto* m1 = trace.events[0].DataAs<M3::Events::Data::ElementMovedData>();
            auto* m2 = trace.events[1].DataAs<M3::Events::Data::ElementMovedData>();
            EXPECT_EQ(m1->Element, before[static_cast<std::size_t>(c.first)]);
            EXPECT_EQ(m2->Element, before[static_cast<std::size_t>(c.second)]);
            EXPECT_EQ(trace.lines.back(), "[UserInput]");
        }
    }
}

// The field has nine cells, so index 9 is the first one past the end and -1 the last one before
// the start. Each is paired with a valid cell, which shows that one bad index is enough for the
// request to fail.
TEST_F(M3StateMachineTest, SwapOutsideTheFieldFailsBeforeAnythingChanges) {
    auto model = MakeModel(Lines{"123", "314", "142"}, Lines3(), {4});
    model->Start();
    Trace trace;
    trace.Attach(*model);
    const auto before = model->Cells();
    EXPECT_THROW(model->SwapElements(8, 9), M3::ArgumentOutOfRangeException);
    EXPECT_THROW(model->SwapElements(-1, 0), M3::ArgumentOutOfRangeException);
    EXPECT_EQ(model->Cells(), before);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(M3StateMachineTest, SwapRequestsOutsideUserInputAreIgnoredOrRefusedByState) {
    struct Case {
        const char* state;  // the notification during which the request arrives
        Lines board;
        bool throws;
    };
    // The empty boards pass through Fall and Generate while they fill. The third board is full,
    // without a line, and reaches the check directly. The last has neither a line nor a swap that
    // would make one, so its first check leads to a reshuffle.
    const Case cases[] = {
        {"[Fall]", {"...", "...", "..."}, true},
        {"[Generate]", {"...", "...", "..."}, false},
        {"[CheckMatches]", {"123", "314", "142"}, false},
        {"[MixField]", {"123", "231", "312"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        engine::Random::Seed(3);
        auto model = MakeModel(c.board, Lines3(), {1, 2, 3, 4});
        bool asked = false;
        bool threw = false;
        model->OnGamefieldStateUpdated.Add([&](GamefieldStateType s) {
            // The request is made at the first notification of the wanted state and not repeated
            // when the cascade enters that state again, so the result belongs to one known moment.
            if (asked || "[" + std::string(M3::Models::ToString(s)) + "]" != c.state)
                return;
            asked = true;
            const auto before = model->Cells();
            // Caught inside the subscriber, so the refusal does not unwind through the running
            // cascade and the cells can be compared right after the request.
            try {
                model->SwapElements(0, 1);
            } catch (const M3::NotImplementedException& e) {
                threw = true;
                EXPECT_STREQ(e.what(), "The method or operation is not implemented.");
            }
            EXPECT_EQ(model->Cells(), before);
        });
        try {
            model->Start();
        } catch (const M3::Exception&) {
            // a field that never comes to rest is not what this test is about
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(threw, c.throws);
    }
    // Before Start the model is in Generate: ignored.
    auto model = MakeModel(Lines{"123", "314", "142"}, Lines3());
    Trace trace;
    trace.Attach(*model);
    const auto before = model->Cells();
    // Exchanging cells 0 and 3 makes no line, so at rest this request would be answered with a
    // NoMatches event. The empty trace therefore shows that it was ignored and not merely refused.
    model->SwapElements(0, 3);
    EXPECT_EQ(model->Cells(), before);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(M3StateMachineTest, MatcherOrderIsPriorityWithinOneCheck) {
    const Lines board{"111", "123", "132"};
    struct Case {
        bool horizontalFirst;
        std::string onlyMatch;
    };
    for (const auto& c : {Case{true, "Match 1,1,1"}, Case{false, "Match 1,1,1"}}) {
        auto list = std::make_shared<GamefieldMatchersList>();
        auto h = MakeMatcher(3, 1, {1, 1, 1});
        auto v = MakeMatcher(1, 3, {1, 1, 1});
        // The order of this vector is the only difference between the two cases. The top row and
        // the left column are both 1 1 1 and share cell 0, so whichever matcher runs first clears
        // that cell and leaves the other two ones of the second line standing.
        list->matchers = c.horizontalFirst ? std::vector{h, v} : std::vector{v, h};
        auto model = MakeModel(board, list, {4});
        std::vector<std::vector<int>> cleared;
        Trace trace;
        trace.Attach(*model);
        int falls = 0;
        model->OnGamefieldStateUpdated.Add([&](GamefieldStateType s) {
            // The first Fall belongs to Start on a full field. The second follows the match, and
            // its notification comes before anything has dropped, so the zeros still mark the
            // cleared cells. The match line is the same in both cases, which is why the cells have
            // to be compared.
            if (s == GamefieldStateType::Fall && ++falls == 2) {
                cleared.push_back(TypesOf(*model));
                throw StopHere{};
            }
        });
        EXPECT_THROW(model->Start(), StopHere);
        // One match only: the first matcher took the shared corner cell from the second.
        EXPECT_EQ(trace.lines, (Lines{"[Fall]", "[CheckMatches]", c.onlyMatch, "[Fall]"}));
        const std::vector<int> expected = c.horizontalFirst
                                              ? std::vector<int>{0, 0, 0, 1, 2, 3, 1, 3, 2}
                                              : std::vector<int>{0, 1, 1, 0, 2, 3, 0, 3, 2};
        EXPECT_EQ(cleared[0], expected);
    }
}

// A model that, after its first match, puts a new element of its own into a cell the match did
// not touch (without an event), as a game layer's rules may.
class WritingModel final : public ProbeModel {
  public:
    using ProbeModel::ProbeModel;
    // Runs once, after the base class has processed the first match. ProcessMatch empties this
    // member before it calls the function, so matches processed later do not write again.
    std::function<void()> afterFirstMatch;
    void ProcessMatch(const M3::Matchers::MatchElementsData& match) override {
        ProbeModel::ProcessMatch(match);
        if (afterFirstMatch)
            std::exchange(afterFirstMatch, nullptr)();
    }
};

TEST_F(M3StateMachineTest, LaterMatchersOfOneCheckSeeCellsTheModelWroteWhileProcessing) {
    // Rows 1-3 of the right-hand column read 5 5 3: a 5 in the bottom cell makes a column.
    const Board board = ParseBoard({"111", "235", "345", "423"});
    struct Case {
        const char* name;
        int writtenType;  // 0: nothing written
        Lines expected;
    };
    // Writing 5 into cell 11 makes cells 5, 8 and 11 read 5 5 5, which the vertical matcher must
    // find in the same check that cleared the top row. Writing 2 changes the same cell without
    // making a line, so the extra match comes from the value and not from the mere write.
    const Case cases[] = {
        {"a 5 completes the column",
         5,
         {"[Fall]", "[CheckMatches]", "Match 1,1,1", "Match 5,5,5", "[Fall]"}},
        {"a 2 completes nothing", 2, {"[Fall]", "[CheckMatches]", "Match 1,1,1", "[Fall]"}},
        {"nothing written", 0, {"[Fall]", "[CheckMatches]", "Match 1,1,1", "[Fall]"}},
    };
    for (const auto& c : cases) {
        auto gen = std::make_shared<FakeGenerator>(board.cols, board.rows, std::vector<int>{4});
        WritingModel model(gen, Lines3());
        for (int i = 0; i < static_cast<int>(board.types.size()); ++i)
            model.Set(i, gen->Make(board.types[static_cast<std::size_t>(i)]));
        if (c.writtenType != 0) {
            // Set raises no event, so the write itself leaves no line in the trace. Cell 11 is the
            // bottom right cell of this field of three columns and four rows.
            model.afterFirstMatch = [&] { model.Set(11, gen->Make(c.writtenType)); };
        }
        Trace trace;
        trace.Attach(model);
        int falls = 0;
        model.OnGamefieldStateUpdated.Add([&](GamefieldStateType s) {
            if (s == GamefieldStateType::Fall && ++falls == 2)
                throw StopHere{};
        });
        EXPECT_THROW(model.Start(), StopHere) << c.name;
        EXPECT_EQ(trace.lines, c.expected) << c.name;
    }
}

// Outside a run of states an element may change in place, or a new one take the address of
// one that was destroyed: the next search reads every cell again.
TEST_F(M3StateMachineTest, AnElementChangedInPlaceOutsideACascadeIsSeenByTheNextSearch) {
    // At rest: no line, and exchanging cells 1 and 4 makes the top rows 1 1 1 and 2 2 2.
    auto model = MakeModel(ParseBoard({"121", "212", "343"}), Lines3(), {4});
    model->Start();
    ASSERT_TRUE(model->GetMatches().empty());
    auto* middleOfTop = static_cast<FakeElement*>(model->At(1));
    middleOfTop->type = 1;
    const auto matches = model->GetMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].matchedElementIndices, (std::vector<int>{0, 1, 2}));
    middleOfTop->type = 2;
    // A change made when the swap is reported, before the check that follows it.
    Trace trace;
    trace.Attach(*model);
    model->OnGamefieldUpdated.Add([&](const M3::Events::GamefieldEvent&) {
        static_cast<FakeElement*>(model->At(7))->type = 3;  // bottom row 3 3 3
    });
    int falls = 0;
    // The count stops at one here, not two: the model is already at rest, and an accepted swap
    // goes straight to the check. The first Fall after it is the one that follows the matches.
    model->OnGamefieldStateUpdated.Add([&](GamefieldStateType s) {
        if (s == GamefieldStateType::Fall && ++falls == 1)
            throw StopHere{};
    });
    EXPECT_THROW(model->SwapElements(1, 4), StopHere);
    EXPECT_EQ(trace.lines, (Lines{"Moved 1>4", "Moved 4>1", "[CheckMatches]", "Match 1,1,1",
                                  "Match 2,2,2", "Match 3,3,3", "[Fall]"}));
}

TEST_F(M3StateMachineTest, ReshuffleMovesOccupiedCellsAndReportsEachElementOnce) {
    // No match and no possible swap: the first check reshuffles.
    auto model = MakeModel(Lines{"123", "231", "312"}, Lines3(), {4});
    const auto before = model->Cells();
    // (0, 1) then (1, 2): the element from cell 0 moves twice; the rest repeat a cell.
    Script({0, 1, 1, 2, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 3, 3, 0, 0});
    Trace trace;
    trace.Attach(*model);
    model->Start();
    // Each event gives the last step of an element, not its whole way: the element from cell 0
    // ended in cell 2 by way of cell 1 and is reported as "Moved 1>2". After the reshuffle,
    // exchanging cells 6 and 7 makes the middle column 3 3 3, hence the hint.
    EXPECT_EQ(trace.lines,
              (Lines{"[Fall]", "[CheckMatches]", "[MixField]", "Moved 1>2", "Moved 1>0",
                     "Moved 2>1", "[Fall]", "[CheckMatches]", "Hint 6,7", "[UserInput]"}));
    using M3::Events::Data::ElementMovedData;
    EXPECT_EQ(trace.events[0].DataAs<ElementMovedData>()->Element, before[0]);
    EXPECT_EQ(trace.events[1].DataAs<ElementMovedData>()->Element, before[1]);
    EXPECT_EQ(trace.events[2].DataAs<ElementMovedData>()->Element, before[2]);
    EXPECT_EQ(TypesOf(*model), (std::vector<int>{2, 3, 1, 2, 3, 1, 3, 1, 2}));
}

TEST_F(M3StateMachineTest, ReshuffleNeverMovesAnEmptyCell) {
    auto model = MakeModel(Lines{"12.", "231", "312"}, Lines3(), {4});
    const auto before = model->Cells();
    // The first pair names the empty cell 2 and must have no effect. Then (0, 1) exchanges the
    // first two elements, and the remaining pairs repeat a cell. Had the first pair been carried
    // out, the gap would have moved to cell 0.
    Script({2, 0, 0, 1, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 1, 1});
    Trace trace;
    trace.Attach(*model);
    model->OnGamefieldStateUpdated.Add([](GamefieldStateType s) {
        if (s == GamefieldStateType::Fall)
            throw StopHere{};
    });
    // The reshuffle state is entered directly because Start would first fill the gap in the top
    // row. Stopping at the next Fall keeps it open for the checks below.
    EXPECT_THROW(model->Handle_OnNextState(model->Mix()), StopHere);
    EXPECT_EQ(trace.lines, (Lines{"[MixField]", "Moved 0>1", "Moved 1>0", "[Fall]"}));
    EXPECT_EQ(model->At(2), nullptr);
    EXPECT_EQ(model->At(0), before[1]);
    EXPECT_EQ(model->At(1), before[0]);
}

TEST_F(M3StateMachineTest, AFieldThatNeverAllowsAMoveGivesUpAfterAHundredReshuffles) {
    // Lines of three never fit a 2 x 2 field.
    auto model = MakeModel(Lines{"12", "21"}, Lines3(), {1, 2});
    Trace trace;
    trace.Attach(*model);
    try {
        model->Start();
        FAIL() << "expected the reshuffle bound";
    } catch (const M3::Exception& e) {
        EXPECT_STREQ(e.what(), "Gamefield has no possible move after 100 reshuffles.");
    }
    const auto states = trace.States();
    // The hundredth reshuffle is still followed by a check, and that check gives up. This is why
    // the last recorded state is "[CheckMatches]" and not "[MixField]".
    EXPECT_EQ(std::count(states.begin(), states.end(), "[MixField]"), 100);
    EXPECT_EQ(states.back(), "[CheckMatches]");
    for (auto* e : model->Cells())
        EXPECT_NE(e, nullptr);  // the field keeps its last state
}

// The error is raised before anything is created or any state is announced, so the trace is empty
// and the model stays where it was. A second Start on the same model then has to work once
// templates have been supplied.
TEST_F(M3StateMachineTest, GeneratorErrorsLeaveTheCascadeAndTheMachineCanGoOn) {
    auto gen = std::make_shared<M3::Generators::SimpleGamefieldGenerator>();
    gen->cols = 3;
    gen->rows = 3;
    GamefieldModel model(gen, Lines3());
    Trace trace;
    trace.Attach(model);
    try {
        model.Start();
        FAIL() << "expected the generator's error";
    } catch (const M3::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "Tried to generate gamefield elements without elements for generation "
                     "preconfigured.");
    }
    EXPECT_TRUE(trace.lines.empty());
    std::vector<M3::Models::GamefieldElement*> templates;
    for (int t = 1; t <= 4; ++t) {
        auto* go = engine::GameObject::CreateTemplate("t" + std::to_string(t));
        templates.push_back(go->AddComponent<M3::Models::GamefieldElement>());
        templates.back()->elementType = t;
    }
    gen->SetElementsForGeneration(templates);
    model.Start();  // still in Generate: the first fill runs now
    // Nine elements fill the field, and each match clears three cells that must be filled again.
    // With two matches that makes 9 + 3 * 2 = 15 created elements. Reshuffles report moves, so
    // they do not disturb the sum, whatever types are drawn.
    EXPECT_EQ(trace.Count("Created"), 9 + 3 * trace.Count("Match"));
    EXPECT_EQ(trace.lines.back(), "[UserInput]");
}

// Records where on the stack each transition runs.
class DepthModel : public ProbeModel {
  public:
    using ProbeModel::ProbeModel;
    std::vector<std::uintptr_t> depths;

  protected:
    void Handle_OnNextState(AbstractGamefieldState* next) override {
        // The address of a local variable stands for the current stack depth. Storing it as an
        // integer allows addresses from different calls to be subtracted, which is not defined for
        // pointers to unrelated objects.
        volatile char marker = 0;
        depths.push_back(reinterpret_cast<std::uintptr_t>(&marker));
        GamefieldModel::Handle_OnNextState(next);
    }
};

TEST_F(M3StateMachineTest, ALongCascadeRunsAtAConstantStackDepthAndReachesTheOverride) {
    engine::Random::Seed(11);
    auto gen = std::make_shared<FakeGenerator>(9, 9, std::vector<int>{1, 2, 3});
    DepthModel model(gen, Lines3());
    Trace trace;
    trace.Attach(model);
    model.Start();
    ASSERT_GT(model.depths.size(), 40u);
    EXPECT_EQ(model.depths.size(), trace.States().size());  // the override saw every one
    const auto [lo, hi] = std::minmax_element(model.depths.begin(), model.depths.end());
    // If each transition ran inside the one before, even 16 bytes a level would spread more than
    // forty levels over at least 640 bytes. The bound leaves room for calls from a few different
    // places but not for such nesting.
    EXPECT_LT(*hi - *lo, 512u);
}

// The library against the straightforward version: first fills, accepted and refused swaps,
// cascades, result elements and reshuffles, event by event.
TEST_F(M3StateMachineTest, CascadesAgreeWithTheStraightforwardVersion) {
    M3::Models::ElementTemplateRegistry registry;
    auto list = GamefieldMatchersList::Load("m3/standard_matchers.json", registry);
    engine::GameObject* tmpl = engine::GameObject::CreateTemplate("special");
    auto* special = tmpl->AddComponent<M3::Models::GamefieldElement>();
    special->elementType = 9;
    list->matchers[0]->SetMatchResultElementPrefab(special);   // line of five
    list->matchers[12]->SetMatchResultElementPrefab(special);  // square
    // Read after the two result elements have been set, so that the reference places them too.
    // Their type 9 lies above the plain types used in the runs.
    const auto patterns = m3ref::FromList(*list);

    int swaps = 0, reshuffles = 0, bounds = 0;
    for (std::uint64_t run = 0; run < 10000; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        engine::Random::Seed(run);
        const int cols = engine::Random::Range(3, 8);
        const int rows = engine::Random::Range(3, 8);
        std::vector<int> plain;
        for (int t = 1, k = engine::Random::Range(3, 6); t <= k; ++t)
            plain.push_back(t);
        std::vector<std::pair<int, int>> requests;
        for (int i = 0; i < 4; ++i) {
            requests.emplace_back(engine::Random::Range(0, cols * rows),
                                  engine::Random::Range(0, 3));
        }
        // Both sides restart from this seed, so the draws that choose the field and the requests
        // do not matter to the cascade. Run 3, for example, uses 3 * 7919 + 1 = 23758. From there
        // both must draw in the same order, as one extra draw would shift what follows.
        const std::uint64_t cascadeSeed = run * 7919 + 1;

        engine::Random::Seed(cascadeSeed);
        auto gen = std::make_shared<FakeGenerator>(cols, rows, plain);
        ProbeModel model(gen, list);
        m3ref::Recorder recorder;
        recorder.Attach(model);
        std::string libraryError;
        auto runLibrary = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const M3::Exception& e) {
                libraryError = e.what();
            }
        };
        std::vector<std::pair<int, int>> swapsDone;
        runLibrary([&] { model.Start(); });
        for (auto [cell, how] : requests) {
            if (!libraryError.empty())
                break;
            // Take the hint, a right-hand neighbour or a lower one.
            int a = cell, b;
            // The reference makes no such search, so looking for a hint must not draw random
            // numbers, or the two sides would drift apart.
            auto hint = model.GetFirstPossibleCombination();
            if (how == 0 && hint) {
                a = hint->firstElementIndex;
                b = hint->secondElementIndex;
            } else if (how == 1) {
                // The remainder keeps the index inside the field, so no request fails on its
                // range. At the edge it wraps: in a field of nine cells, cell 8 is paired with
                // cell 0.
                b = (cell + 1) % (cols * rows);
            } else {
                b = (cell + cols) % (cols * rows);
            }
            // Noted before it is run, so that a swap that ends in an error is replayed by the
            // reference as well. The choice may depend on the library's hint, which is why the
            // cells are stored and not worked out again.
            swapsDone.emplace_back(a, b);
            runLibrary([&] { model.SwapElements(a, b); });
        }

        engine::Random::Seed(cascadeSeed);
        m3ref::Simulator sim(cols, rows, patterns, plain);
        std::string referenceError;
        auto runReference = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const std::runtime_error& e) {
                referenceError = e.what();
            }
        };
        runReference([&] { sim.Start(); });
        for (auto [a, b] : swapsDone) {
            if (!referenceError.empty())
                break;
            runReference([&] { sim.Swap(a, b); });
        }

        ASSERT_EQ(libraryError, referenceError);
        const auto& got = recorder.events;
        const auto& want = sim.events;
        // Compares the common part first, so that a failure names the first event that differs. A
        // difference in length is reported only after that.
        for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
            ASSERT_EQ(got[i], want[i]) << "event " << i << ": library " << m3ref::Describe(got[i])
                                       << ", reference " << m3ref::Describe(want[i]);
        }
        ASSERT_EQ(got.size(), want.size());
        std::vector<int> types;
        for (auto* e : model.Cells())
            types.push_back(e ? e->ElementGamefieldType() : m3ref::kEmpty);
        ASSERT_EQ(types, sim.Types());
        swaps += static_cast<int>(swapsDone.size());
        for (const auto& e : want)
            reshuffles += e.kind == m3ref::Event::State + 4 ? 1 : 0;
        bounds += libraryError.empty() ? 0 : 1;
    }
    // The runs did exercise swaps and reshuffles.
    EXPECT_GT(swaps, 20000);
    EXPECT_GT(reshuffles, 100);
    RecordProperty("reshuffle bounds hit", bounds);
}

}  // namespace
}  // namespace m3test
