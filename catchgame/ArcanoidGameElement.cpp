/*
 * Writes an item's kind and whether its pool still exists.
 */
#include "catchgame/ArcanoidGameElement.h"

void ArcanoidGameElement::Describe(engine::StateWriter& out) const {
    out.Field("elementType", elementType == ArcanoidGameElementType::Bad ? "Bad" : "Good");
    out.Field("hasPool", !objectPool.expired());
}
