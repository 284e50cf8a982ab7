#pragma once
// UTF-8 read in one place: the text layout breaks a long word between letters, the test
// device counts letters, the save reader refuses malformed strings, the automation cuts a long
// word. None of the libraries every layer links decodes UTF-8 on every toolchain we build with,
// so this small reader is the one.

#include <cstddef>
#include <string_view>

namespace engine::utf8 {

struct Letter {
    char32_t code = 0;
    /// Bytes the letter takes; 0 when no well-formed letter starts there (a stray or cut
    /// sequence, an overlong form, a surrogate, a code point past U+10FFFF).
    std::size_t size = 0;
};

/// The letter that starts at byte `at` of `text`.
Letter Decode(std::string_view text, std::size_t at);
/// Whether all of `text` is well-formed UTF-8.
bool IsValid(std::string_view text);
/// Bytes of the letter at `at`; a malformed byte counts as a letter of one byte, so a walk
/// over any text moves on.
std::size_t LetterSize(std::string_view text, std::size_t at);
/// How many letters `text` holds, a malformed byte counting as one.
std::size_t Letters(std::string_view text);
/// The longest start of `text` of at most `bytes` bytes that ends between two letters.
std::string_view CutAtLetter(std::string_view text, std::size_t bytes);

}  // namespace engine::utf8
