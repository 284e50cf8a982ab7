/*
 * Appends the supertile's kind and counter to the fields the base element writes.
 */
#include "m3game/ElementWithBooster.h"

namespace Tovrel::VantleMatch3Game {

void ElementWithBooster::Describe(engine::StateWriter& out) const {
    GamefieldElement::Describe(out);
    // An empty booster omits kind; data is still written.
    if (booster) {
        out.Field("kind", ToString(booster->TypeDestroyElements()));
    }
    out.Field("data", data_);
}

}  // namespace Tovrel::VantleMatch3Game
