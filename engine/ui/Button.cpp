#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    if (IsInteractable())
        onClick.Raise();
}

void Button::OnPointerDown(const PointerEventData& /*event*/) {
    if (!IsInteractable())
        return;
    held_ = true;
    onPointerDown.Raise();
}

// A hold that began is always ended, even if the button was locked while held: a listener that
// started something on the press (movement) must hear the release.
void Button::OnPointerUp(const PointerEventData& /*event*/) {
    if (!held_)
        return;
    held_ = false;
    onPointerUp.Raise();
}

}  // namespace engine
