#pragma once
// The game as the player meets it, on the null backend: the first scene builds the persistent
// controller, popups and sound manager, then the colour-sort scene is loaded directly. Tests
// lay out their own rows through the controller's builders, or make single bottles from the
// scene's bottle template.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "colorsort/Bottle.h"
#include "colorsort/WaterColorSortPuzzleController.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/Math.h"

class SoundManager;

namespace colorsort_test {

using Stack = std::vector<CoinColor>;

inline constexpr CoinColor B = CoinColor::brown;
inline constexpr CoinColor S = CoinColor::silver;
inline constexpr CoinColor Y = CoinColor::yellow;
inline constexpr CoinColor G = CoinColor::gold;

/// "brown,gold" for messages.
std::string Describe(const Stack& stack);

class ColorSortTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The scene's controller (found again after every load).
    WaterColorSortPuzzleController* Puzzle() const;
    /// A row of one layout: the controller's only level, then its builder.
    void BuildRow(const std::vector<Stack>& row, int amount = -1);
    Bottle* At(int index) const;
    /// A bottle made from the scene's template, at a world point, filled coin by coin.
    Bottle* MakeBottle(const Stack& stack, engine::Vector3 at = {0, 0, 0});

    /// Half the visible width of the main camera.
    static float HalfWidth();
    static std::string ActiveScene();
    static void Frames(int n);
    static void Seconds(float s);

    /// Names of the clips played on the effects channel since the last ClearPlays.
    std::vector<std::string> Effects() const;
    bool WinShown() const;

    std::unique_ptr<engine::NullBackend> backend;
    std::string dataDir;
};

}  // namespace colorsort_test
