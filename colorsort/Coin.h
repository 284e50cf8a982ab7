#pragma once
// One coin in a bottle: the picture of one colour. The bottle template lists one coin
// template per colour and makes its coins from them.

#include "colorsort/CoinColor.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class Coin : public engine::ComponentT<Coin> {
  public:
    Coin() = default;
    /// A copy shows the same colour and is not flying.
    Coin(const Coin& other) : ComponentT<Coin>(other), coinColor(other.coinColor) {}
    Coin& operator=(const Coin&) = delete;

    CoinColor coinColor = CoinColor::brown;
    /// The coin's running jump into a bottle, if any: a new jump takes over from it.
    engine::Tween jump;

    const char* TypeName() const override { return "Coin"; }
    void Describe(engine::StateWriter& out) const override;
};
