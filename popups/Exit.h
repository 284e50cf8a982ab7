#pragma once
// The button action back to the map from a popup (the settings' exit): closes the popup, stops
// the voice and opens the map directly.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "shell/Popup.h"

class Exit : public engine::ComponentT<Exit> {
  public:
    /// The popup the button sits on, closed first (may be absent).
    engine::Ref<Popup> popup;

    void OnClickExitButton();

    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(popup); }
    const char* TypeName() const override { return "Exit"; }
};
