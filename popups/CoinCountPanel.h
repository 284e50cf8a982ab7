#pragma once
// Shows the coin balance and follows every assignment of it.

#include "popups/CountPanel.h"

class CoinCountPanel : public engine::ComponentT<CoinCountPanel, CountPanel> {
  public:
    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "CoinCountPanel"; }
};
