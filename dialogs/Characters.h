#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Characters : std::int32_t {
    GRUMBOLD = 0,
    BARSIK = 1,
    FIZZWICK = 2,
    HELPMAKER = 3,
    AUTHOR = 4,
    MOM = 5,
    DAD = 6,
};

/// The character with this name as written in dialog scripts ("BARSIK"), if any.
std::optional<Characters> CharacterFromName(std::string_view name);
const char* CharacterName(Characters character);
