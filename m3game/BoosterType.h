#pragma once

#include <cstdint>

namespace Tovrel::VantleMatch3Game {

/// The three boosters the player can spend on a cell. The view's buttons pass these values.
enum class BoosterType : std::int32_t {
    OneElement = 0,
    VerticalCol = 1,
    MixField = 2,
};

}  // namespace Tovrel::VantleMatch3Game
