#pragma once

#include <vector>

#include "m3core/matchers/MatchElementsData.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Matchers {

class IComboMatcher {
  public:
    virtual ~IComboMatcher() = default;
    /// Every match on a row-major field of `cols` × `rows` cells (nullptr = empty cell).
    virtual std::vector<MatchElementsData> Match(
        const std::vector<Models::IGamefieldElement*>& gamefieldElements, int cols, int rows) = 0;
};

}  // namespace Tovrel::VantleM3::Matchers
