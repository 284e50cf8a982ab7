/*
 * Turns the JSON of a start configuration into a shared object. Load reads an asset and Parse
 * takes text already in memory; both pass the parsed root and a label to FromJson, which puts that
 * label into its errors. Reading stops at the first bad value, so a caller gets a complete
 * configuration or an exception. Element types, cell codes and counts are kept as written.
 */
#include "m3game/Match3GamefieldStartConfig.h"

#include <array>

#include "engine/io/Json.h"

namespace {

// The table's size doubles as the upper bound for numeric target types, so the entries must cover
// the enumeration from 0 without gaps. JSON names have to match these spellings letter for letter.
constexpr std::array<std::pair<TargetType, const char*>, 4> kTargetTypeNames{{
    {TargetType::Element, "Element"},
    {TargetType::SupertileOpaueBlocker, "SupertileOpaueBlocker"},
    {TargetType::SupertileTransparentBlocker, "SupertileTransparentBlocker"},
    {TargetType::SupertileBellowDestroy, "SupertileBellowDestroy"},
}};

// A string is only compared with the names: a quoted "1" is an unknown name, while a bare 1 gives
// SupertileOpaueBlocker.
TargetType ReadTargetType(const engine::Json& value, const std::string& field,
                          const std::string& file) {
    if (value.is_string()) {
        const auto name = value.get<std::string>();
        for (const auto& [type, text] : kTargetTypeNames) {
            if (name == text) {
                return type;
            }
        }
        engine::ThrowFieldError(file, field, "unknown target type '" + name + "'");
    }
    const int number = engine::JsonAs<int>(value, field, file);
    // With four names, 0 to 3 pass; -1 or 4 is refused here because the cast below would accept it
    // silently.
    if (number < 0 || number >= static_cast<int>(kTargetTypeNames.size())) {
        engine::ThrowFieldError(file, field, "unknown target type " + std::to_string(number));
    }
    return static_cast<TargetType>(number);
}

std::shared_ptr<Match3GamefieldStartConfig> FromJson(const engine::Json& root,
                                                     const std::string& file) {
    if (!root.is_object()) {
        throw engine::AssetError(file + ": expected an object, found " +
                                 engine::DescribeJsonValue(root));
    }
    auto config = std::make_shared<Match3GamefieldStartConfig>();
    const auto cells =
        engine::OptionalField<std::vector<std::vector<int>>>(root, "elements", file, {});
    config->elements.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Inner lists may have any length after parsing, so the pair is enforced here. A bad third
        // entry is reported as elements[2].
        if (cells[i].size() != 2) {
            engine::ThrowFieldError(file, "elements[" + std::to_string(i) + "]",
                                    "expected a pair [element type, cell code]");
        }
        config->elements.emplace_back(cells[i][0], cells[i][1]);
    }
    // Targets stay raw JSON at first, so each can be checked and reported under its own index,
    // such as targets[1].targetType.
    const auto targets =
        engine::OptionalField<std::vector<engine::Json>>(root, "targets", file, {});
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string at = "targets[" + std::to_string(i) + "]";
        const engine::Json& t = targets[i];
        if (!t.is_object()) {
            engine::ThrowFieldError(file, at,
                                    "expected an object, found " + engine::DescribeJsonValue(t));
        }
        Target target;
        target.targetType =
            ReadTargetType(engine::RequireMember(t, "targetType", file), at + ".targetType", file);
        target.data = engine::OptionalField<int>(t, "data", file, 0);
        target.count = engine::RequireField<int>(t, "count", file);
        config->targets.push_back(target);
    }
    config->startTextKey = engine::OptionalField<std::string>(root, "startTextKey", file, "");
    return config;
}

}  // namespace

std::shared_ptr<Match3GamefieldStartConfig> Match3GamefieldStartConfig::Load(
    const std::string& assetPath) {
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    return FromJson(file.root, file.name);
}

std::shared_ptr<Match3GamefieldStartConfig> Match3GamefieldStartConfig::Parse(
    const std::string& jsonText, const std::string& fileLabel) {
    return FromJson(engine::ParseJson(jsonText, fileLabel), fileLabel);
}
