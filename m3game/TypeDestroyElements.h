#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tovrel::VantleMatch3Game {

/// The kind of a supertile: what it does when activated, and for the complications how the
/// field treats it.
enum class TypeDestroyElements : std::int32_t {
    HORIZONTAL_LINE = 0,
    VERTICAL_LINE = 1,
    CROSS = 2,
    ELEMENTS_OF_TYPE = 3,
    OPAQUE_BLOCKER = 4,
    TRANSPARENT_BLOCKER = 5,
    BELOW_DESTROY = 6,
};

/// The kind's name as written in the enumeration ("HORIZONTAL_LINE", ...); a value outside the
/// enumeration gives its number in decimal, as the log messages show it.
const char* ToString(TypeDestroyElements kind);

/// The kind with this enumeration name, or nothing.
std::optional<TypeDestroyElements> TypeDestroyElementsFromName(std::string_view name);

}  // namespace Tovrel::VantleMatch3Game
