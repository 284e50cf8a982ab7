/*
 * Decodes UTF-8 one letter at a time, checking it strictly. Decode does the work and reports size
 * 0 for a malformed start. IsValid stops at that 0, while the walking functions go through
 * LetterSize, which turns it into 1 so that they reach the end of any text.
 */
#include "engine/core/Utf8.h"

namespace engine::utf8 {

Letter Decode(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return {};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t size = 0;
    char32_t code = 0;
    char32_t least = 0;  // the smallest code point that needs this many bytes
    if ((lead & 0xE0) == 0xC0) {
        size = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() - at < size)
        return {};
    // Each following byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    for (std::size_t k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    // C0 80 has the right shape but decodes to 0, below the 0x80 that two bytes must reach, so it
    // is refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, size};
}

bool IsValid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = Decode(text, at).size;
        if (size == 0)
            return false;
        at += size;
    }
    return true;
}

std::size_t LetterSize(std::string_view text, std::size_t at) {
    const std::size_t size = Decode(text, at).size;
    return size > 0 ? size : 1;
}

std::size_t Letters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += LetterSize(text, at))
        ++count;
    return count;
}

// Two letters of two bytes each, cut at 3 bytes, leave the first letter alone.
std::string_view CutAtLetter(std::string_view text, std::size_t bytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + LetterSize(text, end);
        if (next > bytes)
            break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace engine::utf8
