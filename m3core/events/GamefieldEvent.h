#pragma once
// One change of the model, as the view receives it. The data record is shared so that a
// subscriber may keep the event (the view queues events and animates them later).

#include <cstdint>
#include <memory>

namespace Tovrel::VantleM3::Events {

enum class GamefieldEventType : std::int32_t {
    ElementCreated = 0,
    ElementMoved = 1,
    MatchFound = 2,
    NoMatches = 3,
    ElementsDeleted = 4,
    FirstCombinationFound = 5,
};

/// "ElementCreated", "ElementMoved", ... for logs and test output.
const char* ToString(GamefieldEventType type);

/// Base of every event record.
class GamefieldEventData {
  public:
    virtual ~GamefieldEventData() = default;
};

class GamefieldEvent {
  public:
    GamefieldEvent() = default;
    GamefieldEvent(GamefieldEventType type, std::shared_ptr<GamefieldEventData> data)
        : eventType(type), eventData(std::move(data)) {}

    GamefieldEventType eventType = GamefieldEventType::ElementCreated;
    std::shared_ptr<GamefieldEventData> eventData;

    /// The record as its concrete type, or nullptr when it is of another type.
    template <class T>
    T* DataAs() const {
        return dynamic_cast<T*>(eventData.get());
    }
};

}  // namespace Tovrel::VantleM3::Events
