// A win paid on a balance near the limit of the record's 32-bit number stops at the limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "CatchFixture.h"
#include "catchgame/ArcanoidGame.h"
#include "catchgame/ArcanoidGameElement.h"
#include "shell/GameData.h"
#include "shell/save/BinarySaveSystem.h"

namespace catch_test {
namespace {

TEST_F(CatchSceneTest, AWinOnALargeBalanceIsPaidUpToTheLargestBalance) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    data->SetMoney(kMax - 10);
    game->needCollectToWin = 3;
    Begin();
    PressStart();
    engine::GameObject* item = Spawn(true, 0, 0.0f);  // over the basket
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 3; ++i)
        game->OnBasketGetElement(item->GetComponent<ArcanoidGameElement>());
    EXPECT_TRUE(game->endGame);
    EXPECT_EQ(data->Money(), kMax);
    EXPECT_EQ(BinarySaveSystem().Load().Money, kMax);
}

}  // namespace
}  // namespace catch_test
