#pragma once
// Where the launcher is in one shot: waiting for a press on the projectile, being pulled, or
// done with its part while the projectile flies.

#include <cstdint>

enum class CatapultState : std::int32_t {
    Idle = 0,
    UserPulling = 1,
    ProjectileFly = 2,
};
