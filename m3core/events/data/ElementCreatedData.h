/*
 * Pairs an element with its index in the field for an event record.
 */
#pragma once

#include "m3core/events/GamefieldEvent.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Events::Data {

class ElementCreatedData : public GamefieldEventData {
  public:
    ElementCreatedData() = default;
    ElementCreatedData(int gamefieldIndex, Models::IGamefieldElement* element)
        : GamefieldIndex(gamefieldIndex), Element(element) {}

    int GamefieldIndex = 0;
    // Not owned: destroying the record leaves the element alone, so it must outlive any queued
    // event that reads it.
    Models::IGamefieldElement* Element = nullptr;
};

}  // namespace Tovrel::VantleM3::Events::Data
