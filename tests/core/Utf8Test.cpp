// The one UTF-8 reader: what it takes as a letter, what it refuses, and how the walks built on
// it (letter sizes, counts, cuts) step over malformed bytes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace {

using engine::utf8::CutAtLetter;
using engine::utf8::Decode;
using engine::utf8::IsValid;
using engine::utf8::Letters;
using engine::utf8::LetterSize;

TEST(Utf8, DecodesWellFormedLettersAndRefusesTheRest) {
    struct Case {
        std::string text;
        char32_t code;     // of the first letter
        std::size_t size;  // 0: refused
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xD3\x99", U'\u04D9', 2},      // ә
        {"\xE2\x82\xAC", U'\u20AC', 3},  // €
        {"\xF0\x9F\x8E\xB2", U'\U0001F3B2', 4},
        {"\xC0\x80", 0, 0},          // overlong NUL
        {"\xE0\x9F\xBF", 0, 0},      // overlong three-byte form
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xD0", 0, 0},              // cut short
        {"\xE2\x82", 0, 0},          // cut short
        {"\xD0\x41", 0, 0},          // a continuation that is none
        {"\x80", 0, 0},              // stray continuation
        {"\xFF", 0, 0},              // never a lead byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const engine::utf8::Letter letter = Decode(c.text, 0);
        EXPECT_EQ(letter.size, c.size);
        if (c.size > 0) {
            EXPECT_EQ(letter.code, c.code);
        }
        EXPECT_EQ(IsValid(c.text), c.size == c.text.size());
    }
    EXPECT_TRUE(IsValid(""));
    EXPECT_EQ(Decode("A", 1).size, 0u) << "past the end";
}

TEST(Utf8, WalksCountAndCutByWholeLettersAndStepOverMalformedBytes) {
    const std::string word = "\xD3\x99p\xE2\x82\xAC\x80\xF0\x9F\x8E\xB2";  // ә p € stray 🎲
    EXPECT_EQ(LetterSize(word, 0), 2u);
    EXPECT_EQ(LetterSize(word, 6), 1u) << "a malformed byte is one letter";
    EXPECT_EQ(Letters(word), 5u);
    EXPECT_EQ(Letters(""), 0u);
    struct Cut {
        std::size_t bytes;
        std::size_t kept;
    };
    for (const Cut c : {Cut{0, 0}, Cut{1, 0}, Cut{2, 2}, Cut{4, 3}, Cut{6, 6}, Cut{7, 7},
                        Cut{10, 7}, Cut{11, 11}, Cut{40, 11}}) {
        EXPECT_EQ(CutAtLetter(word, c.bytes), word.substr(0, c.kept)) << c.bytes << " bytes";
    }
}

}  // namespace
