#pragma once

#include <vector>

#include "m3core/events/GamefieldEvent.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Events::Data {

/// Only MatchedElements is filled; cells already emptied appear as nullptr entries.
class MatchFoundEventData : public GamefieldEventData {
  public:
    MatchFoundEventData() = default;
    explicit MatchFoundEventData(std::vector<Models::IGamefieldElement*> matchedElements)
        : MatchedElements(std::move(matchedElements)) {}

    std::vector<Models::IGamefieldElement*> MatchedElements;
    Models::IGamefieldElement* ElementProduced = nullptr;
    int ProducedElementIndex = 0;
};

}  // namespace Tovrel::VantleM3::Events::Data
