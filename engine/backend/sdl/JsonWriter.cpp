/*
 * Builds a JSON tree in memory and turns it into text on request. root_ holds the tree and open_
 * is a stack of the containers still being filled; Put places a value in the innermost one, under
 * key_ in an object or at the end of an array. Each Begin needs its matching End, and within an
 * object Key must come right before its value, because key_ keeps the last key given.
 */
#include "engine/backend/sdl/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::sdl {

namespace {

std::string Dump(const nlohmann::ordered_json& value) {
    // An indent of -1 keeps the answer on one line. The replace handler substitutes invalid UTF-8,
    // where the default one would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The double nearest the float's shortest decimal form, which the writer then prints as that
// form. The browser toolchain has no floating-point to_chars, so the shortest precision that
// reads back as the same float is searched for.
double FloatAsWritten(float value) {
    char text[32];
    // 0.1f is really about 0.1000000015, but one digit gives "0.1", which reads back as the same
    // float. A float that needs nine digits falls through to its exact value.
    for (int precision = 1; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            return std::strtod(text, nullptr);
    }
    return static_cast<double>(value);
}

}  // namespace

void JsonWriter::Put(Json value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return;
    }
    Json& top = *open_.back();
    if (top.is_object())
        top[key_] = std::move(value);
    else
        top.push_back(std::move(value));
}

JsonWriter& JsonWriter::BeginObject() {
    Put(Json::object());
    Json& made = open_.empty()               ? root_
                 : open_.back()->is_object() ? (*open_.back())[key_]
                                             : open_.back()->back();
    // The pointer stays valid because only the innermost container grows; its parent gets no new
    // element, and so cannot move this one, until it is closed.
    open_.push_back(&made);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    open_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Put(Json::array());
    Json& made = open_.empty()               ? root_
                 : open_.back()->is_object() ? (*open_.back())[key_]
                                             : open_.back()->back();
    open_.push_back(&made);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    open_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    key_ = key;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    Put(std::string(value));
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value))
        return Null();
    const float asFloat = static_cast<float>(value);
    if (static_cast<double>(asFloat) == value)
        value = FloatAsWritten(asFloat);
    // Whole numbers as integers: 1920, not 1920.0.
    if (std::trunc(value) == value && std::fabs(value) < 9e15 &&
        !(value == 0 && std::signbit(value)))
        Put(static_cast<long long>(value));
    else
        Put(value);
    return *this;
}

JsonWriter& JsonWriter::Int(long long value) {
    Put(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Put(value);
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Put(nullptr);
    return *this;
}

std::string JsonWriter::Str() const {
    return Dump(root_);
}

}  // namespace engine::sdl
