#pragma once
// A plain button action back to the map.

#include "engine/core/Component.h"

class Exit : public engine::ComponentT<Exit> {
  public:
    void OnClickExitButton();
    const char* TypeName() const override { return "Exit"; }
};
