#pragma once

#include <cstdint>

namespace Tovrel::VantleM3::Models {

enum class GamefieldStateType : std::int32_t {
    Generate = 0,
    Fall = 1,
    CheckMatches = 2,
    UserInput = 3,
    MixField = 4,
};

/// "Generate", "Fall", ... for logs and test output.
const char* ToString(GamefieldStateType type);

}  // namespace Tovrel::VantleM3::Models
