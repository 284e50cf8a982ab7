/*
 * Flips the arrow by negating its y scale, so two clicks cancel out; deselecting sets the scale to
 * one.
 */
#include "popups/ArrowDropdown.h"

void ArrowDropdown::OnPointerClick(const engine::PointerEventData& /*event*/) {
    if (!arrow)
        return;
    engine::Vector3 s = arrow->LocalScale();
    s.y = -s.y;
    arrow->SetLocalScale(s);
}

void ArrowDropdown::OnDeselect() {
    if (arrow)
        arrow->SetLocalScale(engine::Vector3::One());
}
