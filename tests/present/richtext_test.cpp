/*
 * Checks how markup turns into styled runs and how those runs turn into wrapped, placed lines. The
 * parsing tests compare the runs with ones built by small style helpers. The layout tests parse
 * first, then lay the runs out with fixed character widths, so that each break and x position can
 * be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace present_test {
namespace {

using engine::Color;
using engine::RichRun;
using engine::RichStyle;
using engine::RichText;

RichStyle Style(bool b, bool i, bool u) {
    RichStyle s;
    s.bold = b;
    s.italic = i;
    s.underline = u;
    return s;
}

// Alpha is set after FromRgb because assigning the whole colour would overwrite it.
RichStyle Colored(unsigned rgb, float alpha = 1.0f) {
    RichStyle s;
    s.hasColor = true;
    s.color = Color::FromRgb(rgb);
    s.color.a = alpha;
    return s;
}

RichStyle Sized(float size) {
    RichStyle s;
    s.size = size;
    return s;
}

// Writes runs as readable text for failure messages, such as [Name: |bu][phrase|]. It shows that a
// colour is set but not which one, and cuts sizes to whole numbers, so the runs themselves have to
// be compared as well.
std::string Show(const std::vector<RichRun>& runs) {
    std::string out;
    for (const RichRun& r : runs) {
        out += "[" + r.text + "|" + (r.style.bold ? "b" : "") + (r.style.italic ? "i" : "") +
               (r.style.underline ? "u" : "") + (r.style.hasColor ? "c" : "") +
               (r.style.size > 0 ? "s" + std::to_string(static_cast<int>(r.style.size)) : "") + "]";
    }
    return out;
}

// A closing tag ends the latest open tag of its own kind, whatever was opened in between: in the
// second case c is still italic after the bold closes. Nested tags of one kind count, so y stays
// bold after the first close, and neighbours of equal style merge into one run, "xy". A stray
// closing tag vanishes.
TEST(RichTextParse, TagsOpenAndCloseInAnyOrder) {
    struct Case {
        const char* markup;
        std::vector<RichRun> runs;
    };
    const RichStyle plain;
    const Case cases[] = {
        // The dialog label's speaker prefix closes its tags in the opposite order.
        {"<u><b>Name: </u></b>phrase", {{"Name: ", Style(true, false, true)}, {"phrase", plain}}},
        {"<b>a<i>b</b>c</i>d",
         {{"a", Style(true, false, false)},
          {"b", Style(true, true, false)},
          {"c", Style(false, true, false)},
          {"d", plain}}},
        {"<b><b>x</b>y</b>z", {{"xy", Style(true, false, false)}, {"z", plain}}},
        {"</b>stray<i>open", {{"stray", plain}, {"open", Style(false, true, false)}}},
        {"<color=#ff0000>r<color=#0000FF>b</color>r</color>",
         {{"r", Colored(0xFF0000)}, {"b", Colored(0x0000FF)}, {"r", Colored(0xFF0000)}}},
        {"<color=#00ff0080>half</color>", {{"half", Colored(0x00FF00, 128.0f / 255.0f)}}},
        {"<size=50>big</size>small", {{"big", Sized(50)}, {"small", plain}}},
        {"one<br>two", {{"one\ntwo", plain}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(RichText::Parse(c.markup)), Show(c.runs)) << c.markup;
        EXPECT_EQ(RichText::Parse(c.markup), c.runs) << c.markup;
    }
}

// A tag needs a known name, a valid value and its closing bracket; otherwise its characters stay
// in the text. The two arrays pair up by index, so a new case needs an entry in both.
TEST(RichTextParse, WhatIsNotAKnownTagStaysAsText) {
    const char* cases[] = {"a < b", "<x>y</x>",      "<b", "x <color=#zzzzzz>y", "<size=-3>n",
                           "<<b>>", "if a<b and c>d"};
    const char* expected[] = {"a < b", "<x>y</x>",      "<b", "x <color=#zzzzzz>y", "<size=-3>n",
                              "<>",    "if a<b and c>d"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(RichText::Strip(cases[i]), expected[i]) << cases[i];
    }
    // "<<b>>": the inner tag is real, so the text after it is bold.
    const auto runs = RichText::Parse("<<b>>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].style.bold);
}

// 150% of the base 40 is 60, and the inner 50% applies to that 60, giving 30 and not 20.
TEST(RichTextParse, PercentSizesAreSharesOfTheCurrentSize) {
    RichStyle base;
    base.size = 40;
    const auto runs = RichText::Parse("<size=150%>a<size=50%>b</size></size>", base);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].style.size, 60);
    EXPECT_FLOAT_EQ(runs[1].style.size, 30);
}

// Every character 10 px wide, bold ones 12; lines 20 px high.
std::vector<RichText::Line> LayoutFixed(const char* markup, float width) {
    // Width is counted in bytes, so a two-byte Cyrillic letter measures 20 px.
    const RichText::Measure measure = [](std::string_view t, const RichStyle& s) {
        return static_cast<float>(t.size()) * (s.bold ? 12.0f : 10.0f);
    };
    const RichText::Height height = [](const RichStyle&) { return 20.0f; };
    return RichText::Layout(RichText::Parse(markup), width, measure, height, {});
}

// Joins the pieces with nothing between them, so a space shows up only if the layout kept it; a
// line without pieces becomes an empty string.
std::vector<std::string> LineTexts(const std::vector<RichText::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string s;
        for (const auto& p : l.pieces)
            s += p.text;
        out.push_back(s);
    }
    return out;
}

// Text may fill the width exactly: eleven characters fit in 110. At 75, "aaa bbb" takes 70 and the
// space at the break is dropped. The word in two styles is 2 * 12 + 2 * 10 = 44 px, which fits in
// 50 alone but not after "xx ", so it moves down whole.
TEST(RichTextLayout, BreaksAtSpacesToFitTheWidth) {
    struct Case {
        const char* markup;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 75, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 0, {"aaa bbb ccc"}},  // no width: no wrapping
        {"aaa bbb ccc", 110, {"aaa bbb ccc"}},
        {"one\ntwo three", 200, {"one", "two three"}},
        {"a\n\nb", 200, {"a", "", "b"}},
        // A word wider than the line is cut between characters.
        {"abcdefghij", 45, {"abcd", "efgh", "ij"}},
        // A word in two styles stays one word.
        {"xx <b>ab</b>cd", 50, {"xx", "abcd"}},
        // Cyrillic letters are two bytes each and are never split.
        {"\xD0\xB0\xD0\xB1\xD0\xB2", 25, {"\xD0\xB0", "\xD0\xB1", "\xD0\xB2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineTexts(LayoutFixed(c.markup, c.width)), c.lines)
            << c.markup << " in " << c.width;
    }
}

// Parsing gives two runs, but the layout splits the first so that its last space can lose the
// underline. Six bold characters put the phrase at 72, and its six plain ones bring the line to
// 132.
TEST(RichTextLayout, PiecesKeepTheirStyleAndPlace) {
    // The underline stops at the colon: the space after it is bold but not underlined.
    const auto lines = LayoutFixed("<u><b>Name: </u></b>phrase", 0);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].pieces.size(), 3u);
    const auto& name = lines[0].pieces[0];
    const auto& space = lines[0].pieces[1];
    const auto& phrase = lines[0].pieces[2];
    EXPECT_EQ(name.text, "Name:");
    EXPECT_TRUE(name.style.bold && name.style.underline);
    EXPECT_EQ(space.text, " ");
    EXPECT_TRUE(space.style.bold && !space.style.underline);
    EXPECT_FLOAT_EQ(phrase.x, 6 * 12.0f);
    EXPECT_FALSE(phrase.style.bold || phrase.style.underline);
    EXPECT_FLOAT_EQ(lines[0].width, 6 * 12.0f + 6 * 10.0f);
    EXPECT_FLOAT_EQ(lines[0].height, 20.0f);
}

// A space between underlined words stays inside one underlined piece, even where the underline
// closes and opens again, as in the third case.
TEST(RichTextLayout, AnUnderlineJoinsItsWordsButLeavesTheSpacesAtItsEdges) {
    struct Case {
        const char* markup;
        std::vector<std::string> underlined;
    };
    const Case cases[] = {
        {"<u>two words</u> after", {"two words"}},
        {"before <u> padded </u> after", {"padded"}},
        {"<u>a </u><u>b</u>", {"a b"}},
    };
    for (const Case& c : cases) {
        const auto lines = LayoutFixed(c.markup, 0);
        ASSERT_EQ(lines.size(), 1u) << c.markup;
        std::vector<std::string> underlined;
        for (const auto& piece : lines[0].pieces) {
            if (piece.style.underline)
                underlined.push_back(piece.text);
        }
        EXPECT_EQ(underlined, c.underlined) << c.markup;
    }
}

}  // namespace
}  // namespace present_test
