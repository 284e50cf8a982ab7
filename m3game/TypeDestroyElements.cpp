#include "m3game/TypeDestroyElements.h"

#include <array>
#include <string>
#include <utility>

namespace Tovrel::VantleMatch3Game {

namespace {

constexpr std::array<std::pair<TypeDestroyElements, const char*>, 7> kNames{{
    {TypeDestroyElements::HORIZONTAL_LINE, "HORIZONTAL_LINE"},
    {TypeDestroyElements::VERTICAL_LINE, "VERTICAL_LINE"},
    {TypeDestroyElements::CROSS, "CROSS"},
    {TypeDestroyElements::ELEMENTS_OF_TYPE, "ELEMENTS_OF_TYPE"},
    {TypeDestroyElements::OPAQUE_BLOCKER, "OPAQUE_BLOCKER"},
    {TypeDestroyElements::TRANSPARENT_BLOCKER, "TRANSPARENT_BLOCKER"},
    {TypeDestroyElements::BELOW_DESTROY, "BELOW_DESTROY"},
}};

}  // namespace

const char* ToString(TypeDestroyElements kind) {
    for (const auto& [value, name] : kNames) {
        if (value == kind) {
            return name;
        }
    }
    // An unnamed value prints as its number; the buffer lives as long as the thread, which is
    // enough for the log line it goes into.
    thread_local std::string number;
    number = std::to_string(static_cast<std::int32_t>(kind));
    return number.c_str();
}

std::optional<TypeDestroyElements> TypeDestroyElementsFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace Tovrel::VantleMatch3Game
