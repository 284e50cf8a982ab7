#pragma once
// A small streaming JSON writer for the automation answers: one object per line, written
// without pulling the full JSON library into the frame loop. Strings are escaped and any
// malformed UTF-8 (a label holding cut bytes) is replaced by U+FFFD so the line stays valid.

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The key of the next value inside an object.
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    /// Non-finite numbers are written as null.
    JsonWriter& Number(double value);
    JsonWriter& Int(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    const std::string& Str() const { return out_; }

    /// `value` as a quoted JSON string.
    static std::string Quote(std::string_view value);

  private:
    void BeforeValue();
    std::string out_;
    // One entry per open container: true until its first element was written.
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace engine::sdl
