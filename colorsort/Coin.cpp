/*
 * Reports a coin's state by writing its colour as a name.
 */
#include "colorsort/Coin.h"

void Coin::Describe(engine::StateWriter& out) const {
    out.Field("coinColor", CoinColorName(coinColor));
}
