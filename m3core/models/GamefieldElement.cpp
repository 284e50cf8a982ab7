/*
 * Writes the element's type number to the engine's state output.
 */
#include "m3core/models/GamefieldElement.h"

namespace Tovrel::VantleM3::Models {

void GamefieldElement::Describe(engine::StateWriter& out) const {
    out.Field("elementType", elementType);
}

}  // namespace Tovrel::VantleM3::Models
