#pragma once
// The hint: a swap that makes a match. Sent with FirstCombinationFound and returned by the
// model's hint search. Deliberately outside the library's namespaces.

#include "m3core/events/GamefieldEvent.h"

class CombinationFoundData : public Tovrel::VantleM3::Events::GamefieldEventData {
  public:
    CombinationFoundData() = default;
    CombinationFoundData(int first, int second)
        : firstElementIndex(first), secondElementIndex(second) {}

    int firstElementIndex = 0;
    int secondElementIndex = 0;
};
