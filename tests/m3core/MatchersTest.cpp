/*
 * Checks how pattern matchers find groups of equal elements on a flat field stored row by row. A
 * matcher moves a window over the field, adds the weights of the pattern cells whose element has
 * the type of the window's major cell, and reports a match when the sum equals P, computed when
 * the pattern was loaded. Hand-written boards pin the rules, and random fields are compared with a
 * plain reference search. Searching stores the last tested type in the matcher, so a matcher
 * carries state between searches. Window mapping and implication between patterns are tested
 * separately.
 */
#include <gtest/gtest.h>

#include <climits>

#include "M3TestSupport.h"
#include "m3core/matchers/utils/Array2DPart.h"
#include "m3core/matchers/utils/BinaryPatternMatch2D.h"
#include "tests/support/M3Reference.h"

namespace m3test {
namespace {

using M3::Matchers::MatchElementsData;
using M3::Matchers::Utils::Array2DPart;
using M3::Matchers::Utils::BinaryPatternMatch2D;

class M3MatchersTest : public M3Test {
  protected:
    // The board's cells as FakeElements (nullptr for '.').
    std::vector<IGamefieldElement*> Cells(const Board& b) {
        std::vector<IGamefieldElement*> cells;
        for (int t : b.types)
            cells.push_back(t ? &store.emplace_back(t) : nullptr);
        return cells;
    }
    // Owns the elements that the cells point to. A deque keeps its elements in place when one is
    // appended at the end; a growing vector would move them and leave the pointers already
    // collected dangling.
    std::deque<FakeElement> store;
};

TEST_F(M3MatchersTest, PatternSumWeighsCellKWithTwoToTheKPlusOne) {
    struct Case {
        int width, height;
        std::vector<int> pattern;
        int expected;
    };
    // Cell k weighs 2^(k+1), so 1 1 1 gives 2 + 4 + 8 = 14 and 1 0 1 gives 2 + 8 = 10. In 1 2 1
    // the middle cell counts twice: 2 + 2 * 4 + 8 = 18.
    const Case cases[] = {
        {3, 1, {1, 1, 1}, 14}, {2, 2, {1, 1, 1, 1}, 30},
        {3, 1, {1, 0, 1}, 10}, {1, 3, {0, 1, 0}, 4},
        {3, 1, {1, 2, 1}, 18},  // a value other than 1 enters with its value as factor
        {1, 1, {0}, 0},        {3, 0, {}, 0},  // no rows: nothing to sum
    };
    for (const auto& c : cases) {
        auto m = MakeMatcher(c.width, c.height, c.pattern);
        EXPECT_EQ(m->P, c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(BinaryPatternMatch2D::CalcP(*m), c.expected);
    }
}

TEST_F(M3MatchersTest, PatternShorterThanItsSizeFailsWhenLoadedAndPIsNotRecomputedLater) {
    // Set up by hand so that the load step, OnEnable, runs inside the expectation. Two values
    // cannot fill a row of three, and computing P reads past them.
    CustomComboMatcher m;
    m.SetWidth(3);
    m.SetPattern({1, 1});
    EXPECT_THROW(m.OnEnable(), std::out_of_range);

    auto line = MakeMatcher(3, 1, {1, 1, 1});
    // SetPattern replaces the cells but leaves P alone, so P still describes 1 1 1.
    line->SetPattern({1, 0, 1});
    EXPECT_EQ(line->P, 14);
    // Against the stale P of 14, "1 0 1" sums to at most 10: nothing matches any more.
    for (const char* row : {"121", "111"}) {
        Board b = ParseBoard({row});
        EXPECT_TRUE(line->Match(Cells(b), 3, 1).empty()) << row;
    }
}

struct MatchCase {
    const char* name;
    int width, height;
    std::vector<int> pattern;
    // Index of the major cell inside the window, counted row by row. The other cells are compared
    // with the type found there.
    int major;
    std::vector<int> excluded;
    std::vector<std::string> board;
    std::vector<std::vector<int>> indices;  // expected, in order
    // Field index of the major cell of each match, parallel to indices: major 2 in a window
    // starting at 1 gives 1 + 2 = 3.
    std::vector<int> resultIndices;
};

TEST_F(M3MatchersTest, SearchReportsEveryQualifyingWindowInWindowOrder) {
    // A pattern 0 adds nothing, so with the major cell on a 1 the pattern 1 0 1 matches whatever
    // lies in the gap. For 1 2 1, P is 18: the row 1 1 1 reaches it but lists only cells 0 and 2,
    // while the row 1 2 1 stops at 10.
    const MatchCase cases[] = {
        {"line on AAAB", 3, 1, {1, 1, 1}, 0, {}, {"1112"}, {{0, 1, 2}}, {0}},
        {"line on AAAA overlaps", 3, 1, {1, 1, 1}, 0, {}, {"1111"}, {{0, 1, 2}, {1, 2, 3}}, {0, 1}},
        {"row of five gives three",
         3,
         1,
         {1, 1, 1},
         0,
         {},
         {"11111"},
         {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}},
         {0, 1, 2}},
        {"vertical steps by cols",
         1,
         3,
         {1, 1, 1},
         0,
         {},
         {"21", "21", "23", "24"},
         {{0, 2, 4}, {2, 4, 6}},
         {0, 2}},
        {"major cell elsewhere", 3, 1, {1, 1, 1}, 2, {}, {"2111"}, {{1, 2, 3}}, {3}},
        {"gap matches A B A", 3, 1, {1, 0, 1}, 0, {}, {"121"}, {{0, 2}}, {0}},
        {"gap matches A . A", 3, 1, {1, 0, 1}, 0, {}, {"1.1"}, {{0, 2}}, {0}},
        {"empty major cell is skipped", 3, 1, {1, 0, 1}, 1, {}, {"1.1"}, {}, {}},
        {"major of another type", 3, 1, {1, 0, 1}, 1, {}, {"121"}, {}, {}},
        {"excluded type never matches",
         3,
         1,
         {1, 1, 1},
         0,
         {1},
         {"1112", "2223"},
         {{4, 5, 6}},
         {4}},
        {"taller than field", 1, 3, {1, 1, 1}, 0, {}, {"11", "11"}, {}, {}},
        {"wider than field", 3, 1, {1, 1, 1}, 0, {}, {"11", "11"}, {}, {}},
        {"square", 2, 2, {1, 1, 1, 1}, 0, {}, {"112", "113", "222"}, {{0, 1, 3, 4}}, {0}},
        {"value 2 counts but is not listed", 3, 1, {1, 2, 1}, 0, {}, {"111", "121"}, {{0, 2}}, {0}},
        {"empty cells never match", 3, 1, {1, 1, 1}, 0, {}, {"11.1"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = MakeMatcher(c.width, c.height, c.pattern, c.major, c.excluded);
        Board b = ParseBoard(c.board);
        // A pattern larger than the field has no window to test and yields an empty list, not an
        // error.
        auto found = m->Match(Cells(b), b.cols, b.rows);
        ASSERT_EQ(found.size(), c.indices.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].matchedElementIndices, c.indices[i]);
            EXPECT_EQ(found[i].matchResultElementIndex, c.resultIndices[i]);
            EXPECT_EQ(found[i].matchResultElement, nullptr);
            EXPECT_EQ(found[i].majorElementType,
                      b.types[static_cast<std::size_t>(c.resultIndices[i])]);
        }
    }
}

TEST_F(M3MatchersTest, MatchCarriesTheResultTemplateAndKeepsTheLastTestedMajorType) {
    engine::GameObject* tmpl = engine::GameObject::CreateTemplate("line_h");
    auto* element = tmpl->AddComponent<M3::Models::GamefieldElement>();
    element->elementType = 7;
    auto m = MakeMatcher(3, 1, {1, 1, 1});
    m->SetMatchResultElementPrefab(element);
    Board b = ParseBoard({"2221", "3331"});
    // Windows run along a row before moving to the next: 2 2 2 matches, 2 2 1 fails, 3 3 3
    // matches, 3 3 1 fails. The failing last window still leaves its major type in the matcher.
    auto found = m->Match(Cells(b), 4, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].matchResultElement, element);
    EXPECT_EQ(found[1].majorElementType, 3);
    EXPECT_EQ(m->majorElementType, 3);  // the last window tested was 3 3 1
}

TEST_F(M3MatchersTest, SelectorRejectsEmptyCellsOtherTypesAndExcludedMajorTypes) {
    auto m = MakeMatcher(3, 1, {1, 1, 1}, 0, {5});
    FakeElement five(5), two(2);
    // ElementTypeMatcher compares with this member, which a search fills from the major cell; here
    // it is set by hand.
    m->majorElementType = 2;
    EXPECT_TRUE(m->ElementTypeMatcher(&two));
    EXPECT_FALSE(m->ElementTypeMatcher(&five));
    EXPECT_FALSE(m->ElementTypeMatcher(nullptr));
    // Now the element does have the major type, so only the exclusion can turn it down.
    m->majorElementType = 5;
    EXPECT_FALSE(m->ElementTypeMatcher(&five));
}

TEST_F(M3MatchersTest, OneBeyondThePatternsCellsFailsOnlyOnceAWindowMatches) {
    // Six values for a 3 x 1 window: the sums ignore the extras, the listing does not.
    auto m = MakeMatcher(3, 1, {1, 1, 1, 0, 0, 1});
    Board none = ParseBoard({"1213"});
    EXPECT_TRUE(m->Match(Cells(none), 4, 1).empty());
    // The window at 0 matches and its ones are listed. The surplus 1 at pattern index 5 lies
    // outside the three cells of the window, and mapping it throws.
    Board some = ParseBoard({"1112"});
    try {
        m->Match(Cells(some), 4, 1);
        FAIL() << "expected an out-of-range error";
    } catch (const M3::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "");
    }
}

TEST_F(M3MatchersTest, WindowChecksItsArgumentsInOrderAndNamesTheParameter) {
    std::vector<int> data(12);
    struct Case {
        std::vector<int>* array;
        int arrayCols, arrayRows, partCols, partRows;
        const char* param;
    };
    // Each row makes one more argument valid and leaves the later ones at 0, so the reported name
    // shows which check comes first.
    const Case cases[] = {
        {nullptr, 0, 0, 0, 0, "array"},   {&data, 0, 0, 0, 0, "arrayCols"},
        {&data, 4, 0, 0, 0, "arrayRows"}, {&data, 4, 3, 0, 0, "partCols"},
        {&data, 4, 3, 2, 0, "partRows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        if (c.array == nullptr) {
            try {
                Array2DPart<int> w(c.array, c.arrayCols, c.arrayRows, 0, c.partCols, c.partRows);
                FAIL();
            } catch (const M3::ArgumentNullException& e) {
                EXPECT_EQ(e.ParamName(), c.param);
            }
        } else {
            try {
                Array2DPart<int> w(c.array, c.arrayCols, c.arrayRows, 0, c.partCols, c.partRows);
                FAIL();
            } catch (const M3::ArgumentOutOfRangeException& e) {
                EXPECT_EQ(e.ParamName(), c.param);
            }
        }
    }
    // Negative sizes and the start index are taken as given.
    EXPECT_NO_THROW(Array2DPart<int>(&data, -4, 3, -99, 2, -2));
}

TEST_F(M3MatchersTest, WindowMapsItsCellsOntoTheArrayAndWritesThrough) {
    std::vector<int> data(12);
    for (int i = 0; i < 12; ++i)
        data[static_cast<std::size_t>(i)] = i;
    // Start 5 is column 1, row 1 of the array. Part index 3 is column 1, row 1 of the window, so
    // it maps to 5 + 1 * 4 + 1 = 10; part index 2 maps to 5 + 4 = 9.
    Array2DPart<int> w(&data, 4, 3, 5, 2, 2);  // cells 5, 6, 9, 10
    EXPECT_EQ(w.Width(), 2);
    EXPECT_EQ(w.Height(), 2);
    EXPECT_EQ(w.PartIndexToPartColRow(3), std::make_pair(1, 1));
    EXPECT_EQ(w.PartIndexToArrayIndex(0), 5);
    EXPECT_EQ(w.PartIndexToArrayIndex(2), 9);
    EXPECT_EQ(w.GetValue(3), 10);
    w.SetValue(1, 42);
    EXPECT_EQ(data[6], 42);
    w[2] = 7;
    EXPECT_EQ(data[9], 7);
    for (int bad : {-1, 4}) {
        try {
            w.PartIndexToPartColRow(bad);
            FAIL() << bad;
        } catch (const M3::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "");
        }
    }
}

TEST_F(M3MatchersTest, ImplicationBetweenPatternsForTheAnyMatchQuestion) {
    auto line3 = MakeMatcher(3, 1, {1, 1, 1});
    auto line5 = MakeMatcher(5, 1, {1, 1, 1, 1, 1}, 2);
    auto column3 = MakeMatcher(1, 3, {1, 1, 1});
    auto tee = MakeMatcher(3, 3, {1, 1, 1, 0, 1, 0, 0, 1, 0}, 1);
    auto gap = MakeMatcher(3, 1, {1, 0, 1});
    // A match of 1 1 1 would satisfy this pattern as well, yet the expected answer is no: false
    // means that the implication is not established, not that it is disproved.
    auto gapMajorOnZero = MakeMatcher(3, 1, {1, 0, 1}, 1);
    auto weighted = MakeMatcher(3, 1, {1, 2, 1});
    auto line4NoOnes = MakeMatcher(4, 1, {1, 1, 1, 1}, 0, {1});
    auto line3NoOnes = MakeMatcher(3, 1, {1, 1, 1}, 0, {1});
    auto stale = MakeMatcher(3, 1, {1, 1, 1});
    // The ones now sum to 2 + 4 = 6 and can never reach P = 14, so the pattern no longer tells
    // what the matcher finds.
    stale->SetPattern({1, 1, 0});  // P still says three cells
    struct Case {
        const char* name;
        std::shared_ptr<CustomComboMatcher> stronger, weaker;
        bool expected;
    };
    // True promises that wherever the stronger matcher matches, the weaker one has a match too, so
    // a search that asks only whether some match exists can do without the stronger. Exclusions
    // count: five 1s satisfy line5 but not line3NoOnes, which refuses type 1.
    const Case cases[] = {
        {"five holds three", line5, line3, true},
        {"three does not hold five", line3, line5, false},
        {"a row is no column", line3, column3, false},
        {"T holds a row", tee, line3, true},
        {"T holds a column", tee, column3, true},
        {"itself", line3, line3, true},
        {"three holds the gap", line3, gap, true},
        {"gap with its major cell on a 0", line3, gapMajorOnZero, false},
        {"a weighted pattern is not all-or-nothing", line3, weighted, false},
        {"weaker may not exclude more", line5, line3NoOnes, false},
        {"stronger may exclude more", line4NoOnes, line3, true},
        {"same exclusions", line4NoOnes, line3NoOnes, true},
        {"stale P", stale, MakeMatcher(2, 1, {1, 1}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.stronger->Implies(*c.weaker), c.expected) << c.name;
    }
}

// Random fields with up to four types and some holes, on every standard matcher: the library
// must report exactly what the plain window-by-window sum finds.
TEST_F(M3MatchersTest, AgreesWithTheStraightforwardSearchOnRandomFields) {
    M3::Models::ElementTemplateRegistry registry;
    auto list = GamefieldMatchersList::Load("m3/standard_matchers.json", registry);
    ASSERT_EQ(list->matchers.size(), 15u);
    // A few odd patterns too: a gap, a value 2, an exclusion.
    list->matchers.push_back(MakeMatcher(3, 1, {1, 0, 1}, 1));
    // P is 2 + 2 * 4 + 16 = 26. The major cell is a 0: it sets the type but adds nothing.
    list->matchers.push_back(MakeMatcher(2, 2, {1, 2, 0, 1}, 2));
    list->matchers.push_back(MakeMatcher(1, 3, {1, 1, 1}, 0, {2}));
    engine::Random::Seed(20261223);
    int total = 0;
    for (int field = 0; field < 10000; ++field) {
        const int cols = engine::Random::Range(1, 10);
        const int rows = engine::Random::Range(1, 10);
        std::vector<int> types(static_cast<std::size_t>(cols * rows));
        std::vector<IGamefieldElement*> cells;
        store.clear();
        for (auto& t : types) {
            const int r = engine::Random::Range(0, 10);
            // Draws from 1 to 9 give the types 1, 2 and 3 three times each; 0, one draw in ten, is
            // a hole.
            t = r == 0 ? m3ref::kEmpty : 1 + r % 3;
            cells.push_back(t == m3ref::kEmpty ? nullptr : &store.emplace_back(t));
        }
        for (const auto& matcher : list->matchers) {
            const auto expected =
                m3ref::FindMatches(m3ref::FromMatcher(*matcher), types, cols, rows);
            const auto found = matcher->Match(cells, cols, rows);
            ASSERT_EQ(found.size(), expected.size()) << "field " << field;
            for (std::size_t i = 0; i < found.size(); ++i) {
                ASSERT_EQ(found[i].matchedElementIndices, expected[i].indices) << "field " << field;
                ASSERT_EQ(found[i].matchResultElementIndex, expected[i].resultIndex);
                ASSERT_EQ(found[i].majorElementType, expected[i].majorType);
            }
            // Without this count, two searches that both find nothing would pass as agreement.
            total += static_cast<int>(found.size());
        }
    }
    EXPECT_GT(total, 10000);  // the fields did produce matches to compare
}

// The search goes a row of windows at a time on per-type bit masks where it can: fields up to
// 64 wide with up to 32 types. Wider fields, more types, type numbers of any size, patterns
// with gaps, a major cell outside the ones and exclusions must give what the window-by-window
// sum gives, and leave the last tested major type behind.
TEST_F(M3MatchersTest, RowWiseSearchAgreesOnWideFieldsManyTypesAndOddPatterns) {
    M3::Models::ElementTemplateRegistry registry;
    auto list = GamefieldMatchersList::Load("m3/standard_matchers.json", registry);
    list->matchers.push_back(MakeMatcher(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 1}, 0));  // diagonal
    list->matchers.push_back(MakeMatcher(3, 3, {0, 0, 1, 0, 0, 0, 1, 0, 0}, 4));  // major on 0
    list->matchers.push_back(MakeMatcher(2, 1, {0, 1}, 0));  // one cell, major elsewhere
    // Both excluded types occur in the second palette, one of them negative.
    list->matchers.push_back(MakeMatcher(3, 1, {1, 1, 1}, 1, {-7, 100}));
    engine::Random::Seed(20261224);
    struct Palette {
        std::vector<int> types;
    };
    std::vector<int> many;
    for (int t = 0; t < 40; ++t)
        many.push_back(t * 3 - 20);  // more types than the masks hold
    const Palette palettes[] = {{{1, 2, 3}}, {{-7, 100, 63, 64}}, {many}};
    int total = 0;
    for (int field = 0; field < 1500; ++field) {
        // The upper bound is exclusive, so widths run from 1 to 70 and fall on both sides of the
        // 64-column limit.
        const int cols = engine::Random::Range(1, 71);
        const int rows = engine::Random::Range(1, 7);
        const auto& palette = palettes[field % 3].types;
        std::vector<int> types(static_cast<std::size_t>(cols * rows));
        std::vector<IGamefieldElement*> cells;
        store.clear();
        for (auto& t : types) {
            const int r = engine::Random::Range(0, 8);
            t = r == 0 ? m3ref::kEmpty
                       : palette[static_cast<std::size_t>(
                             engine::Random::Range(0, static_cast<int>(palette.size())))];
            cells.push_back(t == m3ref::kEmpty ? nullptr : &store.emplace_back(t));
        }
        for (const auto& matcher : list->matchers) {
            // A marker no palette contains: it survives if no window has an element in its major
            // cell.
            matcher->majorElementType = 12345;
            const auto expected =
                m3ref::FindMatches(m3ref::FromMatcher(*matcher), types, cols, rows);
            const auto found = matcher->Match(cells, cols, rows);
            ASSERT_EQ(found.size(), expected.size()) << "field " << field;
            for (std::size_t i = 0; i < found.size(); ++i) {
                ASSERT_EQ(found[i].matchedElementIndices, expected[i].indices) << "field " << field;
                ASSERT_EQ(found[i].matchResultElementIndex, expected[i].resultIndex);
                ASSERT_EQ(found[i].majorElementType, expected[i].majorType);
            }
            // The last window in search order whose major cell holds an element.
            int lastMajor = 12345;
            const int w = matcher->Width();
            const int h = matcher->Height();
            // Turns the major cell's index in the window into an offset from the window's first
            // cell on the field: index 4 in a 3-wide window is column 1, row 1, so the offset is 1
            // + cols.
            const int major = matcher->MajorCellIndex() % w + matcher->MajorCellIndex() / w * cols;
            for (int t = 0; t + h <= rows; ++t) {
                for (int l = 0; l + w <= cols; ++l) {
                    const int cell = types[static_cast<std::size_t>(t * cols + l + major)];
                    // Excluded types count here as well, since the matcher keeps the tested type
                    // even where exclusion prevents a match.
                    if (cell != m3ref::kEmpty)
                        lastMajor = cell;
                }
            }
            ASSERT_EQ(matcher->majorElementType, lastMajor) << "field " << field;
            total += static_cast<int>(found.size());
        }
    }
    EXPECT_GT(total, 5000);  // the fields did produce matches to compare
}

}  // namespace
}  // namespace m3test
