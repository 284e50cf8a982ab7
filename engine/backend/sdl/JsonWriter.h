#pragma once
// The automation answers' JSON, one object per line, built with nlohmann-json: keys, values and
// containers in the order they are written. Malformed UTF-8 (a label holding cut bytes) comes out
// as U+FFFD, so the line stays valid.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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
    /// Non-finite numbers are written as null; a value that came from a float is written as
    /// that float's shortest form (0.1, not 0.10000000149011612), a whole one without a point.
    JsonWriter& Number(double value);
    JsonWriter& Int(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    /// The text of what was written (complete once every container is closed).
    std::string Str() const;

  private:
    using Json = nlohmann::ordered_json;
    void Put(Json value);
    Json root_;
    // The open containers, outermost first, and the key waiting for its value.
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace engine::sdl
