/*
 * Names each state through a switch over string literals, so the caller has nothing to free.
 */
#include "m3core/models/GamefieldStateType.h"

namespace Tovrel::VantleM3::Models {

const char* ToString(GamefieldStateType type) {
    switch (type) {
        case GamefieldStateType::Generate:
            return "Generate";
        case GamefieldStateType::Fall:
            return "Fall";
        case GamefieldStateType::CheckMatches:
            return "CheckMatches";
        case GamefieldStateType::UserInput:
            return "UserInput";
        case GamefieldStateType::MixField:
            return "MixField";
    }
    // Reached only by a value outside 0 to 4, such as a cast 7.
    return "?";
}

}  // namespace Tovrel::VantleM3::Models
