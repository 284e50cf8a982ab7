#pragma once

#include "m3core/models/GamefieldElement.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Generators {

/// Fixes the size of the field and makes new elements for it.
class IGamefieldGenerator {
  public:
    virtual ~IGamefieldGenerator() = default;
    virtual int Cols() const = 0;
    virtual int Rows() const = 0;
    /// A new element for cell (col, row).
    virtual Models::IGamefieldElement* GenerateElement(int col, int row) = 0;
    /// A new element made from the given template.
    virtual Models::IGamefieldElement* GenerateElement(
        Models::GamefieldElement* elementToGenerate) = 0;
};

}  // namespace Tovrel::VantleM3::Generators
