#pragma once
// Where a catapult game is: set up, loading a projectile, waiting for the shot to play out,
// or ended (won or lost, shown on the next frame).

#include <cstdint>

enum class CatapultGameState : std::int32_t {
    Start = 0,
    ProjectileMovingToCatapult = 1,
    Playing = 2,
    Won = 3,
    Lost = 4,
};
