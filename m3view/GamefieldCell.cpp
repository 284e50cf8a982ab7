/*
 * Turns a tap into a visible selection frame and an OnClick event, and starts each cell
 * unselected.
 */
#include "m3view/GamefieldCell.h"

namespace Tovrel::VantleMatch3Game {

void GamefieldCell::Diselect() {
    if (selectedCellTemplate)
        selectedCellTemplate->SetActive(false);
}

void GamefieldCell::Start() {
    Diselect();
}

void GamefieldCell::OnPointerClick(const engine::PointerEventData& /*event*/) {
    if (selectedCellTemplate)
        selectedCellTemplate->SetActive(true);
    // Raised last so that a listener calling Diselect has the final word; raised earlier, the
    // frame would come back on.
    OnClick.Raise(this);
}

void GamefieldCell::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(selectedCellTemplate);
    map.Remap(element);
}

void GamefieldCell::Describe(engine::StateWriter& out) const {
    out.Field("selected", selectedCellTemplate && selectedCellTemplate->ActiveSelf());
    out.Field("elementType", element ? element->elementType : 0);
}

}  // namespace Tovrel::VantleMatch3Game
