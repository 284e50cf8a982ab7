/*
 * Maps each event type to its enumerator's name as a string literal, so callers have nothing to
 * free.
 */
#include "m3core/events/GamefieldEvent.h"

namespace Tovrel::VantleM3::Events {

const char* ToString(GamefieldEventType type) {
    switch (type) {
        case GamefieldEventType::ElementCreated:
            return "ElementCreated";
        case GamefieldEventType::ElementMoved:
            return "ElementMoved";
        case GamefieldEventType::MatchFound:
            return "MatchFound";
        case GamefieldEventType::NoMatches:
            return "NoMatches";
        case GamefieldEventType::ElementsDeleted:
            return "ElementsDeleted";
        case GamefieldEventType::FirstCombinationFound:
            return "FirstCombinationFound";
    }
    // Reached only by a value outside the enum, such as a cast integer; a type added later needs
    // its own case.
    return "?";
}

}  // namespace Tovrel::VantleM3::Events
