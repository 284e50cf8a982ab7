#pragma once
// A counter of stars with a count set in the scene; nothing updates it.

#include <cstdint>

#include "popups/CountPanel.h"

class StarCountPanel : public engine::ComponentT<StarCountPanel, CountPanel> {
  public:
    std::int32_t count = 0;
    const char* TypeName() const override { return "StarCountPanel"; }
};
