#pragma once
// Builds test streams of the binary object format byte by byte, the way the format's
// documentation writes them down, so that tests do not depend on the writer under test.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class NrbfBytes {
  public:
    NrbfBytes& B(std::initializer_list<int> bytes) {
        for (const int b : bytes) {
            out_.push_back(static_cast<char>(b));
        }
        return *this;
    }
    NrbfBytes& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    // LengthPrefixedString with a one-byte length (all test strings are short).
    NrbfBytes& Str(std::string_view s) {
        out_.push_back(static_cast<char>(s.size()));
        out_.append(s);
        return *this;
    }
    NrbfBytes& Raw(std::string_view s) {
        out_.append(s);
        return *this;
    }
    // SerializationHeaderRecord, version 1.0, header id -1.
    NrbfBytes& Header(std::int32_t rootId) { return B({0x00}).I32(rootId).I32(-1).I32(1).I32(0); }
    NrbfBytes& End() { return B({0x0B}); }

    const std::string& str() const { return out_; }
    operator std::string() const { return out_; }

  private:
    std::string out_;
};
