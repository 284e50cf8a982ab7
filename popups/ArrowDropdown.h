#pragma once
// The arrow of a dropdown: flips on every click on the dropdown, upright again when the
// dropdown loses the selection.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ArrowDropdown : public engine::ComponentT<ArrowDropdown> {
  public:
    engine::Ref<engine::GameObject> arrow;

    void OnPointerClick(const engine::PointerEventData& event) override;
    void OnDeselect() override;

    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(arrow); }
    const char* TypeName() const override { return "ArrowDropdown"; }
};
