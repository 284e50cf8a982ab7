#pragma once
// A piece of the match-3 field as a scene component. Every element on the field is its own
// object made from a template that carries this component with its type number.

#include "engine/core/Component.h"
#include "m3core/models/IGamefieldElement.h"

namespace Tovrel::VantleM3::Models {

class GamefieldElement : public engine::ComponentT<GamefieldElement>, public IGamefieldElement {
  public:
    /// Set per template.
    int elementType = 0;

    int ElementGamefieldType() const override { return elementType; }

    const char* TypeName() const override { return "GamefieldElement"; }
    void Describe(engine::StateWriter& out) const override;
};

}  // namespace Tovrel::VantleM3::Models
