/*
 * Checks the field model that holds the elements, runs a list of matchers over them and applies
 * what they find. GetMatches reports, ProcessMatch clears the matched cells, places a result and
 * raises events, and the hint search tries swaps cell by cell until one leaves a match. Cells are
 * addressed by a single index that runs along the rows, and column and row are derived from it.
 * Matches hold indices, not elements: when several are processed in turn, later ones meet the
 * cells as earlier ones left them. Random fields are compared with a plain reference search.
 */
#include <gtest/gtest.h>

#include "M3TestSupport.h"
#include "tests/support/M3Reference.h"

namespace m3test {
namespace {

using M3::Matchers::MatchElementsData;

class M3ModelTest : public M3Test {};

TEST_F(M3ModelTest, NeighboursAreDecidedByIndexDistanceOnly) {
    auto model = MakeModel(ParseBoard({"........", "........"}), Lines3());
    struct Case {
        int a, b;
        bool expected;
    };
    // The field has 8 columns, and neighbours are indices 1 or 8 apart. Cells 7 and 8 therefore
    // count although one ends the first row and the other starts the second; 0 and 9 lie
    // diagonally, and a cell is no neighbour of itself.
    const Case cases[] = {{7, 8, true},  {8, 7, true},  {0, 1, true},  {0, 8, true},
                          {15, 7, true}, {0, 9, false}, {3, 3, false}, {0, 2, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(model->NeighbourElements(c.a, c.b), c.expected) << c.a << "," << c.b;
    }
    // Sixteen cells make 0 to 15 valid; a bad index in either position throws instead of returning
    // false.
    for (auto [a, b] : {std::pair{-1, 0}, {0, 16}, {16, -1}}) {
        EXPECT_THROW(model->NeighbourElements(a, b), std::out_of_range) << a << "," << b;
    }
}

TEST_F(M3ModelTest, IndexConversionsAndBoundsChecks) {
    auto model = MakeModel(ParseBoard({"123", "4..", "..."}), Lines3());
    EXPECT_EQ(model->Cols(), 3);
    EXPECT_EQ(model->Rows(), 3);
    EXPECT_EQ(model->GamefieldIndexToColRow(5), std::make_pair(2, 1));
    EXPECT_EQ(model->ColRowToGamefieldIndex(2, 1), 5);
    EXPECT_EQ(model->ColRowToGamefieldIndex(3, 0), 3);  // past the last column: next row
    EXPECT_EQ(model->GetGamefieldElement(3)->ElementGamefieldType(), 4);
    // An empty cell is a valid answer and comes back as null; an index off the field throws.
    EXPECT_EQ(model->GetGamefieldElement(4), nullptr);
    for (int bad : {-1, 9}) {
        EXPECT_THROW(model->GamefieldIndexToColRow(bad), M3::ArgumentOutOfRangeException);
        EXPECT_THROW(model->GetGamefieldElement(bad), M3::ArgumentOutOfRangeException);
        EXPECT_THROW(model->EmptyCellUnderElement(bad), M3::ArgumentOutOfRangeException);
        EXPECT_THROW(model->ThrowIfOutOfBounds(bad), M3::ArgumentOutOfRangeException);
    }
    EXPECT_TRUE(model->CanMoveElement(-100));  // the base never refuses, not even out of range
}

TEST_F(M3ModelTest, EmptyCellUnderElementLooksOnlyAtTheCellBelow) {
    auto model = MakeModel(ParseBoard({"1.2", "..3", "..."}), Lines3());
    struct Case {
        int index;
        bool expected;
    };
    // The cell below is index + 3: 0 looks at 3, 5 looks at 8. From 6 on that index would leave
    // the field, and the answer is false instead of an exception.
    const Case cases[] = {
        {0, true},   // element over an empty cell
        {1, true},   // empty cell over an empty cell: the cell itself is not examined
        {2, false},  // element over an element
        {5, true},  {6, false}, {7, false}, {8, false},  // bottom row, even though it is empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model->EmptyCellUnderElement(c.index), c.expected) << c.index;
    }
}

TEST_F(M3ModelTest, MatchesAfterASwapEqualTheMatchesOfTheRealSwapAndLeaveTheField) {
    engine::Random::Seed(7);
    for (int round = 0; round < 200; ++round) {
        Board b;
        b.cols = 5;
        b.rows = 4;
        for (int i = 0; i < 20; ++i)
            b.types.push_back(engine::Random::Range(0, 4));
        auto model = MakeModel(b, Lines3());
        const int a = engine::Random::Range(0, 20);
        const int c = engine::Random::Range(0, 20);  // need not be neighbours
        // A copy of the cell pointers. The swap below reads both from it, so the second Set gets
        // the element that stood at a, not the one just written there.
        const auto before = model->Cells();
        const auto trial = model->GetMatchesAfterSwapElements(a, c);
        EXPECT_EQ(model->Cells(), before);
        model->Set(a, before[static_cast<std::size_t>(c)]);
        model->Set(c, before[static_cast<std::size_t>(a)]);
        const auto real = model->GetMatches();
        ASSERT_EQ(trial.size(), real.size());
        for (std::size_t i = 0; i < real.size(); ++i) {
            EXPECT_EQ(trial[i].matchedElementIndices, real[i].matchedElementIndices);
            EXPECT_EQ(trial[i].majorElementType, real[i].majorElementType);
        }
    }
    auto model = MakeModel(ParseBoard({"12", "34"}), Lines3());
    const auto before = model->Cells();
    // Cell 4 lies just past a 2 x 2 field. The call throws without leaving a half-made swap
    // behind.
    EXPECT_THROW(model->GetMatchesAfterSwapElements(0, 4), std::out_of_range);
    EXPECT_EQ(model->Cells(), before);
}

TEST_F(M3ModelTest, GetMatchesConcatenatesMatchersInOrderWithoutMerging) {
    // The first three cells of the top row and of the left column are 1s and meet at cell 0. Both
    // lines are kept, the horizontal one first because its matcher comes first in the list.
    auto model = MakeModel(ParseBoard({"1112", "1343", "1341"}), Lines3());
    const auto matches = model->GetMatches();
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].matchedElementIndices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(matches[1].matchedElementIndices, (std::vector<int>{0, 4, 8}));  // shares cell 0
}

TEST_F(M3ModelTest, HintIsTheFirstCellWithAWorkingSwapAndPrefersRightOverDown) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int first, second;  // -1: no hint
    };
    // Cells are tried in index order, each with its right and then its lower neighbour. In the
    // third case, swapping 2 and 3 makes no line, while swapping 2 and 6 turns the second row into
    // 2 1 1 1.
    const Case cases[] = {
        // Swapping cells 2 and 3, or 5 and 6, completes a line; the left one comes first.
        {"left of two in a row", {"1121411", "2342323", "3434234"}, 2, 3},
        // Cell 1 can go right (a column of 1s) or down (a row of 1s).
        {"right over down", {"2134", "1213", "3412"}, 1, 2},
        {"down when right fails", {"3314", "2121", "3424"}, 2, 6},
        {"top row before the next row", {"2421", "2114", "1311"}, 2, 3},
        {"swap with an empty cell counts", {"11.1", "2323"}, 2, 3},
        {"no possible swap", {"1234", "3412", "1234", "3412"}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = MakeModel(ParseBoard(c.board), Lines3());
        // The cases need a field without matches, because a match already standing would let an
        // unrelated swap count as a hint.
        ASSERT_TRUE(model->GetMatches().empty());
        Board b = ParseBoard(c.board);
        std::vector<int> types = b.types;
        for (auto& t : types)
            t = t ? t : m3ref::kEmpty;
        const auto expected =
            m3ref::FirstPossibleSwap(m3ref::FromList(*Lines3()), types, b.cols, b.rows);
        auto hint = model->GetFirstPossibleCombination();
        if (c.first < 0) {
            EXPECT_EQ(hint, nullptr);
            EXPECT_FALSE(expected.has_value());
            continue;
        }
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->firstElementIndex, c.first);
        EXPECT_EQ(hint->secondElementIndex, c.second);
        ASSERT_TRUE(expected.has_value());  // the hand-written case agrees with the reference
        EXPECT_EQ(*expected, std::make_pair(c.first, c.second));
    }
}

// Random fields (some with matches standing, some with holes) under the standard matchers and
// a few odd patterns: the hint and the matches equal the straightforward search.
TEST_F(M3ModelTest, HintAndMatchesAgreeWithTheStraightforwardSearchOnRandomFields) {
    M3::Models::ElementTemplateRegistry registry;
    const auto standard = GamefieldMatchersList::Load("m3/standard_matchers.json", registry);
    // Copying the list object lets odd grow without changing standard; the matchers themselves are
    // shared.
    auto odd = std::make_shared<GamefieldMatchersList>(*standard);
    odd->matchers.push_back(MakeMatcher(3, 1, {1, 0, 1}, 1));
    odd->matchers.insert(odd->matchers.begin(), MakeMatcher(2, 2, {1, 2, 0, 1}, 2));
    odd->matchers.push_back(MakeMatcher(1, 3, {1, 1, 1}, 0, {2}));
    auto excludedLines = std::make_shared<GamefieldMatchersList>();
    // Four 1s in a row match through the first matcher although the second refuses type 1, so the
    // row of four cannot be dropped as a mere special case of the row of three.
    excludedLines->matchers = {MakeMatcher(4, 1, {1, 1, 1, 1}, 0),
                               MakeMatcher(3, 1, {1, 1, 1}, 0, {1}), MakeMatcher(1, 3, {1, 1, 1})};
    engine::Random::Seed(99);
    int hints = 0;
    for (int field = 0; field < 3000; ++field) {
        const auto& list = field % 3 == 0 ? standard : field % 3 == 1 ? odd : excludedLines;
        Board b;
        b.cols = engine::Random::Range(2, 10);
        b.rows = engine::Random::Range(2, 10);
        const int kinds = engine::Random::Range(3, 7);
        std::vector<int> types;
        for (int i = 0; i < b.cols * b.rows; ++i) {
            const int r = engine::Random::Range(0, 20);
            // One draw in twenty is a hole, marked 0 on the board and kEmpty for the reference
            // search; the others give types 1 to kinds.
            b.types.push_back(r == 0 ? 0 : 1 + r % kinds);
            types.push_back(r == 0 ? m3ref::kEmpty : 1 + r % kinds);
        }
        auto model = MakeModel(b, list);
        const auto patterns = m3ref::FromList(*list);
        const auto expected = m3ref::FirstPossibleSwap(patterns, types, b.cols, b.rows);
        const auto hint = model->GetFirstPossibleCombination();
        ASSERT_EQ(hint != nullptr, expected.has_value()) << "field " << field;
        if (hint) {
            ++hints;
            ASSERT_EQ(std::make_pair(hint->firstElementIndex, hint->secondElementIndex), *expected)
                << "field " << field;
        }
        const auto matches = model->GetMatches();
        const auto reference = m3ref::AllMatches(patterns, types, b.cols, b.rows);
        ASSERT_EQ(matches.size(), reference.size()) << "field " << field;
    }
    EXPECT_GT(hints, 1000);
    EXPECT_LT(hints, 3000);  // and fields without any move were among them
}

// Nothing about the matchers may be remembered between two hint searches: a matcher given
// another matcher's shape in place (same object, same P, as many edits behind it) is searched
// with its new shape.
TEST_F(M3ModelTest, HintFollowsAMatcherReshapedInPlace) {
    auto list = std::make_shared<GamefieldMatchersList>();
    list->matchers = {MakeMatcher(3, 1, {1, 1, 1}), MakeMatcher(5, 1, {1, 1, 1, 1, 1}, 2)};
    // One column: no row pattern fits, so there is no hint.
    auto model = MakeModel(ParseBoard({"1", "2", "1", "1", "1", "1"}), list);
    ASSERT_EQ(model->GetFirstPossibleCombination(), nullptr);
    // The row of five becomes a column of five (its P is 62 as before).
    *list->matchers[1] = *MakeMatcher(1, 5, {1, 1, 1, 1, 1}, 2);
    ASSERT_EQ(list->matchers[1]->P, 62);
    // Swapping 0 and 1 gives 2 1 1 1 1 1, five 1s from cell 1 down. As a row, the five implied the
    // three and could be left out; as a column it does not, so a conclusion kept from the first
    // search would lose this hint.
    auto hint = model->GetFirstPossibleCombination();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(std::make_pair(hint->firstElementIndex, hint->secondElementIndex),
              std::make_pair(0, 1));
}

// A model whose CanMoveElement refuses listed cells and remembers what it was asked.
class PickyModel : public ProbeModel {
  public:
    using ProbeModel::ProbeModel;
    std::vector<int> refused;
    std::vector<int> asked;
    // Logs before answering, so refused cells appear in asked too, and a cell asked twice appears
    // twice.
    bool CanMoveElement(int i) override {
        asked.push_back(i);
        return std::find(refused.begin(), refused.end(), i) == refused.end();
    }
};

TEST_F(M3ModelTest, HintAsksCanMoveElementOfBothCellsAndSkipsRefusedSwaps) {
    Board b = ParseBoard({"2134", "1213", "3412"});
    auto gen = std::make_shared<FakeGenerator>(4, 3, std::vector<int>{1});
    PickyModel model(gen, Lines3());
    for (int i = 0; i < 12; ++i)
        model.Set(i, gen->Make(b.types[static_cast<std::size_t>(i)]));
    model.refused = {2};  // kills the right swap of cell 1
    auto hint = model.GetFirstPossibleCombination();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->secondElementIndex, 5);
    // Cell 0: right (0, 1), down (0, 4); cell 1: right (1, 2 refused), down (1, 5).
    EXPECT_EQ(model.asked, (std::vector<int>{0, 1, 0, 4, 1, 2, 1, 5}));
}

// The search does not ask whether the swap made the match. It takes the first swap after which the
// field holds one, even if that match stood there before.
TEST_F(M3ModelTest, HintWhileMatchesStandIsTheFirstSwapThatKeepsAMatch) {
    // With a match already on the field, nearly every swap still leaves one.
    auto model = MakeModel(ParseBoard({"1112", "2323"}), Lines3());
    auto hint = model->GetFirstPossibleCombination();
    ASSERT_NE(hint, nullptr);
    // 0 <-> 1 swaps equal types: the match stays.
    EXPECT_EQ(hint->firstElementIndex, 0);
    EXPECT_EQ(hint->secondElementIndex, 1);
    auto model2 = MakeModel(ParseBoard({"2111", "3232"}), Lines3());
    // 0 <-> 1 breaks the line (1 2 1 1), 0 <-> 4 keeps it.
    hint = model2->GetFirstPossibleCombination();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->secondElementIndex, 4);
}

TEST_F(M3ModelTest, ProcessMatchWithoutSubscribersStillClearsAndPlacesTheResult) {
    engine::GameObject* tmpl = engine::GameObject::CreateTemplate("result");
    auto* element = tmpl->AddComponent<M3::Models::GamefieldElement>();
    element->elementType = 9;
    auto model = MakeModel(ParseBoard({"1112"}), Lines3());
    // Cells 0 to 2 are emptied before the result goes into cell 1, which is one of them; the other
    // order would wipe the result. Cell 3 takes no part.
    model->ProcessMatch(MatchElementsData({0, 1, 2}, element, 1, 1));
    EXPECT_EQ(TypesOf(*model), (std::vector<int>{0, 9, 0, 2}));
    EXPECT_EQ(generator->MadeCount(), 5u);  // four cells and the result
}

TEST_F(M3ModelTest, OverlappingMatchesSeeWhatTheEarlierOnesLeft) {
    engine::GameObject* tmpl = engine::GameObject::CreateTemplate("result");
    auto* element = tmpl->AddComponent<M3::Models::GamefieldElement>();
    element->elementType = 9;
    auto line = MakeMatcher(3, 1, {1, 1, 1}, 2);  // the result goes to the right-hand cell
    line->SetMatchResultElementPrefab(element);
    auto list = std::make_shared<GamefieldMatchersList>();
    list->matchers = {line};
    auto model = MakeModel(ParseBoard({"1111"}), list);
    Trace trace;
    trace.Attach(*model);
    // Both matches are taken before either is processed. The first empties 0 to 2 and puts 9 in
    // cell 2; the second then finds a hole, that 9 and the last 1, clears them as they are and
    // puts its 9 in cell 3.
    const auto matches = model->GetMatches();
    ASSERT_EQ(matches.size(), 2u);
    for (const auto& m : matches)
        model->ProcessMatch(m);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Match 1,1,1", "Created 2:9", "Match -,9,1",
                                                     "Created 3:9"}));
    for (const auto& e : trace.events) {
        // DataAs gives null for events that carry other data, such as the Created ones. The match
        // event names no produced element; the Created event that follows announces it.
        if (auto* d = e.DataAs<M3::Events::Data::MatchFoundEventData>()) {
            EXPECT_EQ(d->ElementProduced, nullptr);
            EXPECT_EQ(d->ProducedElementIndex, 0);
        }
    }
    EXPECT_EQ(TypesOf(*model), (std::vector<int>{0, 0, 0, 9}));
}

TEST_F(M3ModelTest, ResultTemplateThatIsNoGamefieldElementIsATypeError) {
    auto model = MakeModel(ParseBoard({"111"}), Lines3());
    FakeElement notATemplate(3);
    // A match accepts an element of the interface type, but placing a result needs an
    // M3::Models::GamefieldElement, and the failed cast surfaces as std::bad_cast.
    EXPECT_THROW(model->ProcessMatch(MatchElementsData({0, 1, 2}, &notATemplate, 0, 1)),
                 std::bad_cast);
}

TEST_F(M3ModelTest, MatchedElementsAreTheCurrentContentsInOrder) {
    auto model = MakeModel(ParseBoard({"1.3"}), Lines3());
    // Results follow the requested order, one per index: a repeated index is repeated and an empty
    // cell gives null.
    const auto got = model->GetMatchedElements({2, 1, 0, 2});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], model->At(2));
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2], model->At(0));
    EXPECT_EQ(got[3], model->At(2));
}

TEST_F(M3ModelTest, NoSubscribersNoEventBuiltAndRaisesUseASnapshot) {
    auto model = MakeModel(ParseBoard({"111", "232"}), Lines3());
    // A subscriber added during a raise is not called by that raise.
    int late = 0;
    int early = 0;
    model->OnGamefieldUpdated.Add([&](const M3::Events::GamefieldEvent&) {
        ++early;
        // Adds the second subscriber once only. A raise that walked the live list could call it
        // during the same ProcessMatch.
        if (early == 1)
            model->OnGamefieldUpdated.Add([&](const auto&) { ++late; });
    });
    model->ProcessMatch(model->GetMatches()[0]);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
    // The next raise takes a new snapshot, which includes the subscriber added during the first
    // one.
    model->RaiseOnGamefieldUpdated(M3::Events::GamefieldEvent());
    EXPECT_EQ(late, 1);
}

TEST_F(M3ModelTest, ConstructionNeedsAGeneratorAndAMatchersList) {
    auto gen = std::make_shared<FakeGenerator>(2, 2, std::vector<int>{1});
    try {
        GamefieldModel m(nullptr, Lines3());
        FAIL();
    } catch (const M3::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "gamefieldGenerator");
    }
    try {
        GamefieldModel m(gen, nullptr);
        FAIL();
    } catch (const M3::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "gamefieldMatchers");
    }
}

}  // namespace
}  // namespace m3test
