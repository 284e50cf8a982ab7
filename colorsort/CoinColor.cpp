/*
 * Converts between CoinColor values and their names through one table indexed by the enum value.
 */
#include "colorsort/CoinColor.h"

namespace {

// Entries follow the enum's numeric order, because the value itself is the index.
constexpr std::string_view kNames[kCoinColorCount] = {"brown", "silver", "yellow", "gold"};

}  // namespace

std::string_view CoinColorName(CoinColor color) {
    const auto index = static_cast<std::int32_t>(color);
    if (index < 0 || index >= kCoinColorCount)
        return "?";
    return kNames[index];
}

std::optional<CoinColor> CoinColorFromName(std::string_view name) {
    for (int i = 0; i < kCoinColorCount; ++i) {
        if (kNames[i] == name)
            return static_cast<CoinColor>(i);
    }
    return std::nullopt;
}
