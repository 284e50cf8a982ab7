/*
 * Translates between Characters values and their script names by searching one table in either
 * direction.
 */
#include "dialogs/Characters.h"

#include <array>
#include <utility>

namespace {

// Each pair carries its own value, so the order is free, but a character without a row reads as
// "?" and is not recognised in scripts.
constexpr std::array<std::pair<Characters, const char*>, 7> kNames = {{
    {Characters::GRUMBOLD, "GRUMBOLD"},
    {Characters::BARSIK, "BARSIK"},
    {Characters::FIZZWICK, "FIZZWICK"},
    {Characters::HELPMAKER, "HELPMAKER"},
    {Characters::AUTHOR, "AUTHOR"},
    {Characters::MOM, "MOM"},
    {Characters::DAD, "DAD"},
}};

}  // namespace

std::optional<Characters> CharacterFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (name == text)
            return value;
    }
    return std::nullopt;
}

const char* CharacterName(Characters character) {
    for (const auto& [value, text] : kNames) {
        if (value == character)
            return text;
    }
    return "?";
}
