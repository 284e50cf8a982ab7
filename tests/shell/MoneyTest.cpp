// The coin balance is a 32-bit number in the record: a reward added to a large stored balance
// stops at the largest one instead of overflowing into a negative balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ShellFixture.h"
#include "shell/GameData.h"
#include "shell/MainController.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

TEST_F(ShellTest, AddingToTheBalanceSaturatesAtTheLimits) {
    Launch();
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    struct Case {
        std::int32_t balance;
        int amount;
        std::int32_t expected;
    };
    // The cases sit on and just past the limits: kMax - 10 plus 10 reaches kMax exactly, while
    // plus 11 would be one too many and stays at kMax. The last case checks an ordinary sum that
    // crosses from negative to zero.
    const Case cases[] = {
        {100, 50, 150},        {kMax - 10, 10, kMax}, {kMax - 10, 11, kMax},
        {kMax, kMax, kMax},    {kMax, 0, kMax},       {kMax, -1, kMax - 1},
        {kMin + 5, -10, kMin}, {0, kMin, kMin},       {-5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        // Set before the listener is added, so the announced value can only come from AddMoney. It
        // must be the limited balance, not the raw sum.
        data->SetMoney(c.balance);
        int announced = 0;
        const engine::EventToken token =
            data->OnChangeCountMoney.Add([&announced](int money) { announced = money; });
        data->AddMoney(c.amount);
        // The listener refers to a variable of this loop pass, so it is removed before that
        // variable goes out of scope.
        data->OnChangeCountMoney.Remove(token);
        EXPECT_EQ(data->Money(), c.expected);
        EXPECT_EQ(announced, c.expected);
    }
}

TEST_F(ShellTest, AMatch3RewardOnALargeStoredBalanceIsSavedAtTheLargestBalance) {
    WriteRecord(kMax - 100, 0, {});
    Launch();
    MainController* controller = MainController::Instance();
    ASSERT_NE(controller, nullptr);
    // Only 100 of the 5000 coins fit below the limit.
    controller->OnMatch3GameWin(5000);
    EXPECT_EQ(GameData::Instance()->Money(), kMax);
    EXPECT_EQ(ReadRecord().Money, kMax);
    // A loss pays its score too, so it must stop at the same limit.
    controller->OnMatch3GameLoss(5000);
    EXPECT_EQ(GameData::Instance()->Money(), kMax);
    EXPECT_EQ(ReadRecord().Money, kMax);
}
