/*
 * Appends JSON text to one string as the calls arrive, with no tree in between. BeforeValue places
 * the commas, using a stack with one entry per open container and a flag for a key still waiting
 * for its value. The calls must come in a valid order, with each Begin matched by its End and each
 * key followed by one value, because nothing here checks it. Text passes through AppendEscaped,
 * which validates UTF-8 as it copies.
 */
#include "engine/backend/sdl/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine::sdl {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is malformed.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80)
        return 1;
    // The lead byte's top bits give the length, and its remaining bits start the code point. A
    // continuation byte in lead position matches none of these patterns and returns 0.
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Keeps the loop below from reading past the end when the text was cut inside a character.
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length, so C0 80, two bytes that decode to 0, fails against 0x80.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void AppendEscaped(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t len = Utf8SequenceLength(s, i);
            if (len == 0) {
                // Writes U+FFFD for one bad byte and tries again at the next, so intact text after
                // it survives. E2 82 followed by 'A' gives two replacement characters and then
                // 'A'.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, len));
                i += len;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

}  // namespace

// Must run once before each key or value. In {"a":1,"b":2} the key a finds true and writes no
// comma, the value 1 only clears afterKey_, and the key b finds false and writes the comma. At the
// top level there is no container, so nothing is added.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    // Requires an open container, since pop_back on an empty vector is undefined. The parent
    // already counted this object when it began.
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendEscaped(out_, key);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendEscaped(out_, value);
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    // Tested before BeforeValue because Null calls it too; a second call would add a stray comma.
    if (!std::isfinite(value))
        return Null();
    BeforeValue();
    char buf[64];
    // Values that came from a float print as that float's shortest form (0.1, not
    // 0.10000000149011612), everything else as the shortest double.
    float asFloat = static_cast<float>(value);
#ifdef __EMSCRIPTEN__
    // The browser toolchain's standard library has no floating-point to_chars: the shortest
    // precision that reads back as the same value gives the same text.
    const bool isFloat = static_cast<double>(asFloat) == value;
    // Tries rising precision until the text reads back as the same value. A float 0.1 already
    // stops at one digit, as "0.1" converts back to that float; 17 digits are enough for any
    // double.
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        double back = std::strtod(buf, nullptr);
        if (isFloat ? static_cast<float>(back) == asFloat : back == value)
            break;
    }
    // %g writes 100 as 1e+02; the shortest form of a whole number is often without exponent.
    char fixed[64];
    // 100 comes out as "1e+02", so the shorter "100" is used, while 1000000 stays "1e+06". The
    // 1e17 bound keeps the fixed form to at most 17 digits and a sign.
    if (std::trunc(value) == value && std::fabs(value) < 1e17) {
        int fixedLength = std::snprintf(fixed, sizeof fixed, "%.0f", value);
        if (fixedLength <= length) {
            out_.append(fixed, static_cast<std::size_t>(fixedLength));
            return *this;
        }
    }
    out_.append(buf, static_cast<std::size_t>(length));
#else
    std::to_chars_result r = static_cast<double>(asFloat) == value
                                 ? std::to_chars(buf, buf + sizeof buf, asFloat)
                                 : std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
#endif
    return *this;
}

JsonWriter& JsonWriter::Int(long long value) {
    // Integers bypass Number, so those beyond 2^53 keep every digit.
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

// Uses no writer state, so the result stands alone, quotes included.
std::string JsonWriter::Quote(std::string_view value) {
    std::string out;
    AppendEscaped(out, value);
    return out;
}

}  // namespace engine::sdl
