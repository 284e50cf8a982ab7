#pragma once
// One coin in a bottle: the picture of one colour. The bottle template lists one coin
// template per colour and makes its coins from them.

#include "colorsort/CoinColor.h"
#include "engine/core/Component.h"

class Coin : public engine::ComponentT<Coin> {
  public:
    CoinColor coinColor = CoinColor::brown;

    const char* TypeName() const override { return "Coin"; }
    void Describe(engine::StateWriter& out) const override;
};
