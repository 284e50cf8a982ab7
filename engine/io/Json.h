#pragma once
// Reading configuration assets from JSON. Include this only in the .cpp files that parse
// assets: the JSON library is slow to compile.
//
//   engine::JsonFile file = engine::LoadJsonAsset("matchers/line3.json");
//   auto pattern = engine::RequireField<std::vector<int>>(file.root, "pattern", file.name);
//
// Every failure is an engine::AssetError whose text names the file and the field.

#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/AssetError.h"

namespace engine {

using Json = nlohmann::json;

struct JsonFile {
    std::string name;  // as messages show it, e.g. "assets/matchers/line3.json"
    Json root;
};

/// Loads `relativePath` from the asset folder; messages call it "assets/<relativePath>".
JsonFile LoadJsonAsset(std::string_view relativePath);
/// Loads any file; messages call it `name`, or the path when `name` is empty.
JsonFile LoadJsonFile(const std::string& path, std::string name = {});
/// Parses text; a syntax error names `file` and the byte where it was found.
Json ParseJson(std::string_view text, std::string_view file);

[[noreturn]] void ThrowFieldError(std::string_view file, std::string_view field,
                                  std::string_view problem);

/// "a number", "a JSON value", ... of a value's actual kind, for messages.
std::string DescribeJsonValue(const Json& value);

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class U, class C, class A>
struct IsStringMap<std::map<std::string, U, C, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

std::string Plural(std::string singular);

template <class T>
std::string Describe() {
    if constexpr (std::is_same_v<T, Json>) {
        return "a value";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "a boolean";
    } else if constexpr (std::is_integral_v<T>) {
        return std::is_signed_v<T> ? "an integer" : "a non-negative integer";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "a number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "a string";
    } else if constexpr (IsVector<T>::value) {
        return "an array of " + Plural(Describe<typename T::value_type>());
    } else if constexpr (IsStringMap<T>::value) {
        return "an object of " + Plural(Describe<typename T::mapped_type>());
    } else {
        static_assert(kUnsupported<T>, "no JSON conversion for this type");
    }
}

// Converts without throwing; on failure `why` says what was found instead.
template <class T>
bool Convert(const Json& j, T& out, std::string& why) {
    if constexpr (std::is_same_v<T, Json>) {
        out = j;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            why = "found " + DescribeJsonValue(j);
            return false;
        }
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        bool inRange = false;
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            inRange = v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            if (inRange) {
                out = static_cast<T>(v);
            }
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            inRange = v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                      (v < 0 || static_cast<std::uint64_t>(v) <=
                                    static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
            if (inRange) {
                out = static_cast<T>(v);
            }
        } else {
            why = "found " + DescribeJsonValue(j);
            return false;
        }
        if (!inRange) {
            why = "found " + j.dump() + ", out of range";
        }
        return inRange;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) {
            why = "found " + DescribeJsonValue(j);
            return false;
        }
        const double v = j.get<double>();
        // Narrowing a double beyond the target's range is undefined: say it is out of range.
        if (v < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            v > static_cast<double>(std::numeric_limits<T>::max())) {
            why = "found " + j.dump() + ", out of range";
            return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) {
            why = "found " + DescribeJsonValue(j);
            return false;
        }
        out = j.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            why = "found " + DescribeJsonValue(j);
            return false;
        }
        T result;
        result.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            std::string inner;
            if (!Convert(j[i], item, inner)) {
                why = "element " + std::to_string(i) + ": " + inner;
                return false;
            }
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) {
            why = "found " + DescribeJsonValue(j);
            return false;
        }
        T result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type item{};
            std::string inner;
            if (!Convert(it.value(), item, inner)) {
                why = "entry '" + it.key() + "': " + inner;
                return false;
            }
            result.emplace(it.key(), std::move(item));
        }
        out = std::move(result);
        return true;
    } else {
        static_assert(kUnsupported<T>, "no JSON conversion for this type");
    }
}

}  // namespace json_detail

/// Converts a value that messages call `field` (e.g. "levels[2]").
template <class T>
T JsonAs(const Json& value, std::string_view field, std::string_view file) {
    T out{};
    std::string why;
    if (!json_detail::Convert(value, out, why)) {
        ThrowFieldError(file, field, "expected " + json_detail::Describe<T>() + " (" + why + ")");
    }
    return out;
}

/// The member `field` of `object`, of any kind; missing is an error.
const Json& RequireMember(const Json& object, std::string_view field, std::string_view file);

/// The member `field` of `object` converted to T; missing or of another kind is an error.
template <class T>
T RequireField(const Json& object, std::string_view field, std::string_view file) {
    return JsonAs<T>(RequireMember(object, field, file), field, file);
}

/// Like RequireField, but a missing or null member gives `fallback`.
template <class T>
T OptionalField(const Json& object, std::string_view field, std::string_view file, T fallback) {
    if (!object.is_object()) {
        ThrowFieldError(file, field,
                        "expected to be inside an object, found " + DescribeJsonValue(object));
    }
    const auto it = object.find(field);
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    return JsonAs<T>(*it, field, file);
}

}  // namespace engine
