/*
 * Keeps an on/off value and mirrors it in the enabled state of an optional graphic; a tap goes
 * through SetIsOn, so it notifies listeners as a call from code does.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_)
        return;
    isOn_ = on;
    // The graphic changes before the event is raised, so listeners see both already updated.
    ShowGraphic();
    onValueChanged.Raise(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData& /*event*/) {
    if (IsInteractable())
        SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get())
        g->SetEnabled(isOn_);
}

void Toggle::RemapReferences(const ObjectMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(graphic);
}

void Toggle::Describe(StateWriter& out) const {
    Selectable::Describe(out);
    out.Field("isOn", isOn_);
}

}  // namespace engine
