#pragma once

namespace Tovrel::VantleM3::Models {

/// What the rules know of a piece on the field: its type number. Two elements belong together
/// in a match when their numbers are equal.
class IGamefieldElement {
  public:
    virtual ~IGamefieldElement() = default;
    virtual int ElementGamefieldType() const = 0;
};

}  // namespace Tovrel::VantleM3::Models
