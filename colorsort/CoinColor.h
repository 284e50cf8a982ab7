#pragma once
// The four coin colours of the colour-sort puzzle. Each has its own picture with a distinct
// shape and mark, so the colours can be told apart without seeing colour.

#include <cstdint>
#include <optional>
#include <string_view>

enum class CoinColor : std::int32_t {
    brown = 0,
    silver = 1,
    yellow = 2,
    gold = 3,
};

/// Number of CoinColor values; random fills draw from all of them.
inline constexpr int kCoinColorCount = 4;

/// "brown", "silver", "yellow" or "gold".
std::string_view CoinColorName(CoinColor color);
/// The colour of one of those names; none for any other text.
std::optional<CoinColor> CoinColorFromName(std::string_view name);
