#pragma once
// One level layout of the colour-sort puzzle, read from assets/colorsort/<file>.json:
//   { "amountBottles": 5,
//     "bottles": [ { "coins": ["gold", "silver", "gold", "brown"] }, { "coins": [] }, ... ] }
// Bottles left to right, coins bottom first, colours by name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "colorsort/CoinColor.h"

class BottleConfig {
  public:
    std::vector<CoinColor> coins;
};

class WaterColorSortPuzzleConfig {
  public:
    WaterColorSortPuzzleConfig() = default;
    WaterColorSortPuzzleConfig(int amountBottles, std::vector<BottleConfig> bottles)
        : amountBottles(amountBottles), bottles(std::move(bottles)) {}

    int AmountBottles() const { return amountBottles; }
    const std::vector<BottleConfig>& Bottles() const { return bottles; }

    /// Reads a layout from any file. A file the game could not lay out (a wrong kind of value,
    /// an unknown colour, more than four coins in a bottle, fewer bottles than amountBottles)
    /// throws engine::AssetError naming the file and the field.
    static WaterColorSortPuzzleConfig FromFile(const std::string& path);
    /// The same for a file of the asset folder, e.g. "colorsort/level_1.json".
    static WaterColorSortPuzzleConfig LoadAsset(std::string_view relativePath);

  private:
    int amountBottles = 0;
    std::vector<BottleConfig> bottles;
};
