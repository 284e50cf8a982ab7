#pragma once
// Base of the persistent popups: each knows how to show and hide itself.

#include "engine/core/Component.h"

class Popup : public engine::Component {
  public:
    Popup() = default;
    Popup(const Popup&) = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
};
