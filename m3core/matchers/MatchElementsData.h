#pragma once

#include <vector>

#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Matchers {

/// One match a matcher found: the cells to clear, the template of the element the match
/// produces (nullptr for a plain match) and the cell it goes to.
class MatchElementsData {
  public:
    MatchElementsData(const std::vector<int>& indices, Models::IGamefieldElement* resultElement,
                      int resultElementIndex, int majorType)
        : matchedElementIndices(indices),
          matchResultElement(resultElement),
          matchResultElementIndex(resultElementIndex),
          majorElementType(majorType) {}

    /// Field indices of the pattern cells marked 1, in ascending pattern-cell order.
    std::vector<int> matchedElementIndices;
    /// The matcher's result template (not an element on the field), or nullptr.
    Models::IGamefieldElement* matchResultElement = nullptr;
    /// Field index of the window's major cell.
    int matchResultElementIndex = 0;
    /// The type number the match is made of.
    int majorElementType = 0;
};

}  // namespace Tovrel::VantleM3::Matchers
