#pragma once

#include <cstdint>

/// What a level target asks the player to remove.
enum class TargetType : std::int32_t {
    Element = 0,
    SupertileOpaueBlocker = 1,
    SupertileTransparentBlocker = 2,
    SupertileBellowDestroy = 3,
};
