// A win paid on a balance near the limit of the record's 32-bit number stops at the limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ColorSortFixture.h"
#include "shell/GameData.h"
#include "shell/save/BinarySaveSystem.h"

namespace colorsort_test {
namespace {

TEST_F(ColorSortTest, AWinOnALargeBalanceIsPaidUpToTheLargestBalance) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    data->SetMoney(kMax - 10);
    BuildRow({{G, G, G, G}, {S, S, S, S}, {}});
    Puzzle()->endGame = false;
    Puzzle()->score = 1000;
    Puzzle()->OnCompleteMoving();
    EXPECT_TRUE(Puzzle()->endGame);
    EXPECT_EQ(data->Money(), kMax);
    EXPECT_EQ(BinarySaveSystem().Load().Money, kMax);
}

}  // namespace
}  // namespace colorsort_test
