/*
 * Records one element together with the field indexes it moved from and to.
 */
#pragma once

#include "m3core/events/GamefieldEvent.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Events::Data {

class ElementMovedData : public GamefieldEventData {
  public:
    ElementMovedData() = default;
    // Source comes before destination; both are plain ints, so swapped arguments would still
    // compile.
    ElementMovedData(int fromGamefieldIndex, int toGamefieldIndex,
                     Models::IGamefieldElement* element)
        : FromGamefieldIndex(fromGamefieldIndex),
          ToGamefieldIndex(toGamefieldIndex),
          Element(element) {}

    int FromGamefieldIndex = 0;
    int ToGamefieldIndex = 0;
    // Not owned; the record never deletes it.
    Models::IGamefieldElement* Element = nullptr;
};

}  // namespace Tovrel::VantleM3::Events::Data
