// Supertiles and boosters: deletion honouring complications, line and cross effects and how
// activations chain, the type effect, the game's handling of a match and of a swap, boosters.

#include <typeinfo>

#include "M3GameFixture.h"

namespace m3gametest {
namespace {

using M3::Matchers::MatchElementsData;

class SupertileTest : public M3GameTest {};

// A 4 x 4 field with a type supertile at index 5; its only working ordinary swap is 14 <-> 15.
const std::vector<std::string> kTypeField = {
    "1 2 3 4",
    "3 T 1 2",
    "2 3 4 1",
    "1 1 4 1",
};

struct TypeSwapCase {
    const char* name;
    int first;
    int second;
    std::vector<std::string> expected;  // the events before the machine moves on
    std::vector<int> removed;           // cells emptied by the effect, in list order
};

TEST_F(SupertileTest, TypeSupertileFiresAtAnySelectedCellWithoutSwapping) {
    const std::vector<TypeSwapCase> cases = {
        // Itself first, then every element of the target type in row-major order.
        {"neighbour below", 5, 9, {"deleted [T 3 3 3]"}, {5, 2, 4, 9}},
        {"roles exchanged", 9, 5, {"deleted [T 3 3 3]"}, {5, 2, 4, 9}},
        {"far cell", 5, 0, {"deleted [T 1 1 1 1 1 1]"}, {5, 0, 6, 11, 12, 13, 15}},
        // Selected twice: its own element type, which only it has.
        {"itself", 5, 5, {"deleted [T]"}, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = StartWith(kTypeField);
        std::vector<IGamefieldElement*> before;
        for (int index : c.removed) {
            before.push_back(model->GetGamefieldElement(index));
        }
        model->SwapElements(c.first, c.second);

        EXPECT_EQ(trace->UntilFirstState(), c.expected);
        ASSERT_GT(trace->lines.size(), c.expected.size());
        EXPECT_EQ(trace->lines[c.expected.size()], "state Fall");
        EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
        const auto* deleted = trace->events.at(0).DataAs<DeletedData>();
        ASSERT_NE(deleted, nullptr);
        EXPECT_EQ(deleted->DeletedElements, before);
        // Nothing was exchanged: no ElementMoved before the fall.
        for (const auto& line : trace->UntilFirstState()) {
            EXPECT_NE(line.rfind("moved", 0), 0u) << line;
        }
        model.reset();
        Fresh();
    }
}

TEST_F(SupertileTest, TransparentBlockerSelectionRules) {
    const std::vector<std::string> field = {
        "1 2 3 4",
        "3 T t2 4",
        "2 3 4 1",
        "1 1 4 1",
    };
    // Type supertile first, blocker second: fires with the blocker's type; the blocker is
    // activated (an empty list) as the effect reaches it.
    {
        auto model = StartWith(field);
        model->SwapElements(5, 6);
        EXPECT_EQ(trace->UntilFirstState(),
                  (std::vector<std::string>{"deleted []", "deleted [T 2 t2 2]"}));
        EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
    }
    // The blocker selected first, or together with an ordinary neighbour: nothing at all.
    for (const auto& [first, second] :
         std::vector<std::pair<int, int>>{{6, 5}, {6, 7}, {7, 6}, {6, 2}}) {
        SCOPED_TRACE(std::to_string(first) + "," + std::to_string(second));
        Fresh();
        auto model = StartWith(field);
        const auto picture = Picture(*model);
        model->SwapElements(first, second);
        EXPECT_TRUE(trace->lines.empty());
        EXPECT_EQ(trace->stateChanges, 0);
        EXPECT_EQ(Picture(*model), picture);
    }
}

TEST_F(SupertileTest, TypeSupertileRemovingAnotherFiresItOffTheFieldAndListsItOnce) {
    auto model = StartWith({
        "1 2 3 4",
        "3 T 1 2",
        "2 3 T 1",
        "1 1 4 1",
    });
    IGamefieldElement* first = model->GetGamefieldElement(5);
    IGamefieldElement* second = model->GetGamefieldElement(10);
    Match3GamefieldModel::AsSupertile(second)->SetData(3);

    model->SwapElements(5, 10);

    // The first takes the second's element type (10) and removes it; the second then fires
    // with its own target type 3 while no longer on the field, so it does not list itself.
    EXPECT_EQ(trace->UntilFirstState(),
              (std::vector<std::string>{"deleted [3 3 3]", "deleted [T T]"}));
    const auto* outer = trace->events.at(1).DataAs<DeletedData>();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->DeletedElements, (std::vector<IGamefieldElement*>{first, second}));
}

TEST_F(SupertileTest, ActivationsChainInnerEventFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        int col, row;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // A cross still on the field is reached by its own column: the second activation
        // finishes column and row, the first lists the cell above and then itself.
        {"cross", {"1 2 3", "4 X5 5", "2 3 1"}, 1, 1, {"deleted [3 4 5]", "deleted [2 X5]"}},
        // A horizontal line reaches a vertical line, which fires at once.
        {"line reaches line",
         {"1 2 3", "H1 V2 4", "3 1 2"},
         0,
         1,
         {"deleted [2 1]", "deleted [V2 4]", "deleted [H1]"}},
        // A vertical line at the top: the second activation lists everything below it.
        {"vertical", {"1 V2", "3 4", "5 1"}, 1, 0, {"deleted [4 1]", "deleted [V2]"}},
        // Complications in a line: the opaque blocker takes a hit, the below-destroy element
        // stays, the transparent blocker is removed and activated with an empty list.
        {"complications",
         {"1 2 3 4 5", "O2 B t3 H4 2", "2 3 4 5 1"},
         3,
         1,
         // The line's second activation hits the blocker a second time.
         {"deleted []", "deleted []", "deleted [O0 2]", "deleted [t3 H4]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = Place(c.field);
        Trace t(*model);
        const int index = Index(*model, c.col, c.row);
        model->ActivateSuperTile(model->GetGamefieldElement(index), {c.col, c.row});
        EXPECT_EQ(t.lines, c.expected);
    }
}

TEST_F(SupertileTest, LineEffectsSpareBelowDestroyAndCountOpaqueHits) {
    auto model = Place({"O2 1", "B 2", "t3 3", "O1 4"});
    IGamefieldElement* strong = model->GetGamefieldElement(0);
    IGamefieldElement* below = model->GetGamefieldElement(2);
    IGamefieldElement* weak = model->GetGamefieldElement(6);
    const auto removed = model->DeleteVerticalLine({0, 3});
    // Top to bottom: the strong blocker stays with one hit left, the below-destroy element
    // stays, the transparent blocker and the exhausted opaque blocker go.
    EXPECT_EQ(Picture(*model), (std::vector<std::string>{"O1 1", "B 2", ". 3", ". 4"}));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(Token(removed[0]), "t3");
    EXPECT_EQ(removed[1], weak);
    EXPECT_EQ(model->GetGamefieldElement(0), strong);
    EXPECT_EQ(model->GetGamefieldElement(2), below);
}

TEST_F(SupertileTest, HorizontalLineInsideAMatchGivesRightThenLeftWithItselfLast) {
    auto model = StartWith({
        "2 3 4 5 2",
        "3 4 5 2 3",
        "4 1 H1 2 5",
        "5 2 3 1 4",
    });
    IGamefieldElement* line = model->GetGamefieldElement(12);
    model->SwapElements(13, 18);

    const std::vector<std::string> expected = {
        "moved 13>18 2",    "moved 18>13 1", "state CheckMatches", "deleted [1 5]",
        "deleted [4 1 H1]", "match [. . .]", "state Fall",
    };
    ASSERT_GE(trace->lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(trace->lines.begin(), trace->lines.begin() + 7), expected);
    EXPECT_EQ(Data<DeletedData>(trace->events.at(3)).DeletedElements.back(), line);
    EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
}

TEST_F(SupertileTest, MatchResultSupertileByKindAndType) {
    struct Case {
        const char* name;
        const char* resultTemplate;
        int majorType;
        std::vector<std::string> supertileTokens;  // the model's supertiles array
        const char* expectedCell;
        const char* expectedLog;  // nullptr: no error
    };
    const std::vector<Case> cases = {
        {"line of the match's type", "H1", 2, {"V2", "H1", "H2", "H3"}, "H2", nullptr},
        {"other types skipped", "X1", 3, {"X1", "X2", "X3"}, "X3", nullptr},
        {"type supertile from the matcher itself", "T", 2, {"H2"}, "T", nullptr},
        {"no template",
         "H1",
         2,
         {"H1", "V2"},
         ".",
         "Can't find supertile for: HORIZONTAL_LINE : 2"},
        {"no cross", "X1", 4, {}, ".", "Can't find supertile for: CROSS : 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        std::vector<GamefieldElement*> supertiles;
        for (const auto& token : c.supertileTokens) {
            supertiles.push_back(templates.Get(token));
        }
        generator = MakeGenerator(4, 1);
        ProbeModel model(generator, nullptr, StandardMatchers(), supertiles, 0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            model.Set(i, generator->GenerateElement(templates.Get(std::to_string(c.majorType))));
        }
        Trace t(model);
        model.ProcessMatch(
            MatchElementsData({0, 1, 2, 3}, templates.Get(c.resultTemplate), 1, c.majorType));
        EXPECT_EQ(Picture(model)[0], std::string(". ") + c.expectedCell + " . .");
        if (c.expectedLog) {
            EXPECT_TRUE(engine::Log::ContainsError(c.expectedLog));
            EXPECT_EQ(t.lines.size(), 1u);  // the MatchFound only, nothing created
        } else {
            EXPECT_EQ(t.lines.back(), std::string("created 1 ") + c.expectedCell);
            EXPECT_TRUE(engine::Log::Lines().empty());
        }
    }
}

TEST_F(SupertileTest, ResultTemplateAndSupertilesMustBeSupertiles) {
    generator = MakeGenerator(3, 1);
    ProbeModel model(generator, nullptr, StandardMatchers(), {templates.Get("1")}, 0, 0, 0);
    // A plain template as a match's result, or a plain entry among the supertiles.
    EXPECT_THROW(
        model.ProcessMatchResultElement(MatchElementsData({0, 1, 2}, templates.Get("2"), 1, 2)),
        std::bad_cast);
    EXPECT_THROW(
        model.ProcessMatchResultElement(MatchElementsData({0, 1, 2}, templates.Get("H1"), 1, 2)),
        std::bad_cast);
    EXPECT_THROW(model.ActivateSuperTile(generator->GenerateElement(templates.Get("3")), {0, 0}),
                 std::bad_cast);
}

struct BoosterCase {
    const char* name;
    std::vector<std::string> field;
    BoosterType booster;
    int index;
    std::vector<std::string> expected;  // events before the first state notification
    const char* firstState;             // the notification the booster leads to
};

TEST_F(SupertileTest, BoostersRemoveThenRunTheCascade) {
    const std::vector<std::string> column = {
        "1 2 O2 4",
        "3 4 H1 2",
        "2 3 B 1",
        "1 1 4 1",
    };
    const std::vector<std::string> singles = {
        "1 2 O2 4",
        "3 T O1 2",
        "2 3 B 1",
        "1 1 4 1",
    };
    const std::vector<BoosterCase> cases = {
        // The opaque blocker keeps one hit and the below-destroy element stays; the line
        // supertile's own event comes before the booster's.
        {"column",
         column,
         BoosterType::VerticalCol,
         10,
         {"deleted [3 4 2]", "match [H1 4]"},
         "Fall"},
        // Every cell of the column only takes a hit or stays: no MatchFound at all.
        {"column with nothing removed",
         {"1 2 O2 4", "3 4 B 2", "2 3 O2 1", "1 1 O2 1"},
         BoosterType::VerticalCol,
         6,
         {},
         "Fall"},
        {"one plain", singles, BoosterType::OneElement, 0, {"match [1]"}, "Fall"},
        {"one opaque hit", singles, BoosterType::OneElement, 2, {}, "Fall"},
        {"one opaque removed",
         singles,
         BoosterType::OneElement,
         6,
         {"deleted []", "match [O0]"},
         "Fall"},
        {"one below-destroy", singles, BoosterType::OneElement, 10, {}, "Fall"},
        {"one type supertile",
         singles,
         BoosterType::OneElement,
         5,
         {"deleted []", "match [T]"},
         "Fall"},
        {"mix", singles, BoosterType::MixField, 3, {}, "MixField"},
        {"unknown booster", singles, static_cast<BoosterType>(7), 3, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto model = StartWith(c.field);
        EXPECT_TRUE(model->UseBooster(c.booster, c.index));
        EXPECT_EQ(trace->UntilFirstState(), c.expected);
        if (c.firstState) {
            ASSERT_GT(trace->lines.size(), c.expected.size());
            EXPECT_EQ(trace->lines[c.expected.size()], std::string("state ") + c.firstState);
            EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
        } else {
            EXPECT_EQ(trace->stateChanges, 0);
        }
    }
}

TEST_F(SupertileTest, ColumnBoosterLeavesHitBlockerAndBelowDestroyOnTheField) {
    auto model = StartWith({
        "1 2 O2 4",
        "3 4 H1 2",
        "2 3 B 1",
        "1 1 4 1",
    });
    IGamefieldElement* blocker = model->GetGamefieldElement(2);
    IGamefieldElement* below = model->GetGamefieldElement(10);
    model->UseBooster(BoosterType::VerticalCol, 2);
    EXPECT_EQ(Match3GamefieldModel::AsSupertile(blocker)->data(), 1);
    bool blockerThere = false;
    for (int i = 0; i < 16; ++i) {
        blockerThere |= model->GetGamefieldElement(i) == blocker;
    }
    EXPECT_TRUE(blockerThere);
    // The below-destroy element stayed in the column, fell into the bottom row with it and was
    // collected on its own by a later check.
    int collected = 0;
    for (const auto& e : trace->events) {
        if (const auto* m = e.DataAs<M3::Events::Data::MatchFoundEventData>()) {
            if (m->MatchedElements == std::vector<IGamefieldElement*>{below}) {
                ++collected;
            }
        }
    }
    EXPECT_EQ(collected, 1);
    EXPECT_NE(Data<M3::Events::Data::MatchFoundEventData>(trace->events.at(1)).MatchedElements,
              std::vector<IGamefieldElement*>{below});
}

TEST_F(SupertileTest, OneElementBoosterOnAnEmptyCellStillRunsTheCascade) {
    auto model = Place({"1 2 3 4", "3 . 1 2", "2 3 4 1", "1 1 4 1"});
    Trace t(*model);
    model->UseBooster(BoosterType::OneElement, 5);
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(t.lines.front(), "state Fall");
    EXPECT_EQ(t.lastState, GamefieldStateType::UserInput);
    EXPECT_NE(model->GetGamefieldElement(5), nullptr);
}

TEST_F(SupertileTest, BoosterAndSwapIndicesOutsideTheFieldAreOutOfRange) {
    auto model = StartWith(kTypeField);
    EXPECT_THROW(model->UseBooster(BoosterType::OneElement, 16), std::out_of_range);
    EXPECT_THROW(model->UseBooster(BoosterType::VerticalCol, -1), std::out_of_range);
    EXPECT_THROW(model->SwapElements(5, 16), std::out_of_range);
    EXPECT_THROW(model->DeleteElement(-1), std::out_of_range);
    EXPECT_TRUE(trace->lines.empty());
}

TEST_F(SupertileTest, OrdinarySwapOfLineAndBlockerElementsGoesToTheCore) {
    // Line, opaque-blocker and below-destroy elements swap like ordinary elements: a swap
    // without a match comes back as NoMatches.
    auto model = StartWith({
        "1 2 O2 4",
        "3 4 H1 2",
        "2 3 B 1",
        "1 1 4 1",
    });
    model->SwapElements(6, 10);
    EXPECT_EQ(trace->lines, (std::vector<std::string>{"nomatch 6 10"}));
    model->SwapElements(2, 3);
    EXPECT_EQ(trace->lines.back(), "nomatch 2 3");
}

}  // namespace
}  // namespace m3gametest
