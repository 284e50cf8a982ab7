/*
 * Turns JSON text or files into values and reports what goes wrong as AssetError carrying a file
 * name, a field and a problem. An asset path becomes a full path, the file is read whole, then
 * parsed; the field stays empty in errors up to that point. Member lookups on the parsed tree come
 * afterwards and do name their field.
 */
#include "engine/io/Json.h"

#include "engine/io/File.h"

namespace engine {

std::string json_detail::Plural(std::string singular) {
    // "an array of integers" -> "arrays of integers"
    if (singular.rfind("an ", 0) == 0) {
        singular.erase(0, 3);
    } else if (singular.rfind("a ", 0) == 0) {
        singular.erase(0, 2);
    }
    const auto space = singular.find(' ');
    if (singular.rfind("non-negative ", 0) == 0) {
        // The noun is the second word here, so the search resumes after the first space:
        // "non-negative integer" has no second space and gets its "s" at the end.
        const auto next = singular.find(' ', space + 1);
        singular.insert(next == std::string::npos ? singular.size() : next, "s");
    } else {
        singular.insert(space == std::string::npos ? singular.size() : space, "s");
    }
    return singular;
}

std::string DescribeJsonValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        // The parser stores 3 as unsigned and -3 as signed, but 3.0 as a float, which is therefore
        // described as fractional.
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a fractional number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

void ThrowFieldError(std::string_view file, std::string_view field, std::string_view problem) {
    throw AssetError(std::string(file), std::string(field), std::string(problem));
}

Json ParseJson(std::string_view text, std::string_view file) {
    // The general handler must stay last: the other two exception types derive from it.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw AssetError(std::string(file), "",
                         "invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const Json::out_of_range& e) {
        // A number beyond a double (1e400): the parser stops with a range error of its own.
        throw AssetError(std::string(file), "",
                         std::string("a number is out of range: ") + e.what());
    } catch (const Json::exception& e) {
        throw AssetError(std::string(file), "", std::string("invalid JSON: ") + e.what());
    }
}

JsonFile LoadJsonFile(const std::string& path, std::string name) {
    if (name.empty()) {
        name = path;
    }
    std::string text;
    try {
        text = File::ReadAll(path);
    } catch (const FileError& e) {
        // Uses reason() because what() would put the path in front again.
        throw AssetError(name, "", e.reason());
    }
    Json root = ParseJson(text, name);
    return JsonFile{std::move(name), std::move(root)};
}

JsonFile LoadJsonAsset(std::string_view relativePath) {
    const std::string rel(relativePath);
    return LoadJsonFile(AssetFolder::Path() + "/" + rel, "assets/" + rel);
}

// The result refers into `object`, which must outlive it. A null member counts as present.
const Json& RequireMember(const Json& object, std::string_view field, std::string_view file) {
    // Without this check, find() on a non-object would merely report the field as missing.
    if (!object.is_object()) {
        ThrowFieldError(file, field,
                        "expected to be inside an object, found " + DescribeJsonValue(object));
    }
    const auto it = object.find(field);
    if (it == object.end()) {
        ThrowFieldError(file, field, "missing");
    }
    return *it;
}

}  // namespace engine
