#pragma once
// A settings switch placed in some scenes. Its two flags are kept for the scenes that set
// them; Toggle() changes nothing: muting goes through the settings popup's toggles.

#include "engine/core/Component.h"

class ToggleAudio : public engine::ComponentT<ToggleAudio> {
  public:
    bool _toggleMusic = false;
    bool _toggleEffects = false;

    void Toggle() {}

    const char* TypeName() const override { return "ToggleAudio"; }
};
