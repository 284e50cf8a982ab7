#pragma once

namespace Tovrel::VantleMatch3Game {

class SupertileElement;

/// A special element: it carries a kind descriptor and one number whose meaning depends on the
/// kind (the target type of a type supertile, the hits an opaque blocker still takes).
class ISupertile {
  public:
    virtual ~ISupertile() = default;
    virtual SupertileElement* supertile() const = 0;
    virtual int data() const = 0;
    virtual void SetData(int value) = 0;
};

}  // namespace Tovrel::VantleMatch3Game
