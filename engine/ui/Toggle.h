#pragma once
// Toggle: an on/off switch flipped by a tap. Setting isOn to a new value raises onValueChanged
// with it; setting the value it already has raises nothing. `graphic` (a checkmark) is shown
// only while on.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public ComponentT<Toggle, Selectable> {
  public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    void OnPointerClick(const PointerEventData& event) override;
    void Awake() override { ShowGraphic(); }
    void RemapReferences(const ObjectMap& map) override;

    const char* TypeName() const override { return "Toggle"; }
    void Describe(StateWriter& out) const override;

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
