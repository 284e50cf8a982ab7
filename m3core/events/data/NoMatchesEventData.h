/*
 * Holds two elements and their field indexes, so that a receiver can handle the pair without
 * looking it up in the model.
 */
#pragma once

#include "m3core/events/GamefieldEvent.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Events::Data {

class NoMatchesEventData : public GamefieldEventData {
  public:
    NoMatchesEventData() = default;
    // Both elements come first, then both indexes in the same order; a swapped pair would still
    // compile.
    NoMatchesEventData(Models::IGamefieldElement* firstElement,
                       Models::IGamefieldElement* secondElement, int firstElementIndex,
                       int secondElementIndex)
        : FirstElement(firstElement),
          SecondElement(secondElement),
          FirstElementIndex(firstElementIndex),
          SecondElementIndex(secondElementIndex) {}

    // Neither element is owned by the record.
    Models::IGamefieldElement* FirstElement = nullptr;
    Models::IGamefieldElement* SecondElement = nullptr;
    int FirstElementIndex = 0;
    int SecondElementIndex = 0;
};

}  // namespace Tovrel::VantleM3::Events::Data
