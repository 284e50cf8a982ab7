// The catch game under the settings popup stands still as under its own pause.

#include <gtest/gtest.h>

#include "CatchFixture.h"
#include "catchgame/ArcanoidGameElement.h"
#include "engine/core/GameObject.h"
#include "popups/UIController.h"
#include "shell/MainController.h"

namespace catch_test {
namespace {

TEST_F(CatchSceneTest, UnderTheSettingsItemsHangWhereTheyAreAndFallOnOnceTheyClose) {
    Begin();
    PressStart();
    engine::GameObject* good = Spawn(true, 0, 5.0f);
    engine::GameObject* bad = Spawn(false, 1, -5.0f);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    const float goodY = good->Position().y;
    const float x = movement->gameObject()->Position().x;
    UIController::Instance()->ShowSettingsPopup();
    ASSERT_TRUE(MainController::Instance()->IsPause);

    game->nextSpawn = 0.0f;
    movement->MoveRight();
    Seconds(3.2f);
    EXPECT_TRUE(good->ActiveSelf());
    EXPECT_TRUE(bad->ActiveSelf());
    EXPECT_FLOAT_EQ(good->Position().y, goodY) << "it hangs in the air";
    EXPECT_FLOAT_EQ(movement->gameObject()->Position().x, x) << "the basket waits too";
    EXPECT_EQ(ActiveItems().size(), 2u) << "no spawn";
    EXPECT_EQ(game->lives, 5);

    // Closed, the game goes on from there: the good item is missed and costs its life.
    MainController::Instance()->uiController->settingsPopup->Hide();
    movement->MoveStop();
    game->nextSpawn = 100.0f;
    Seconds(3.2f);
    EXPECT_FALSE(good->ActiveSelf());
    EXPECT_LT(game->lives, 5);
}

}  // namespace
}  // namespace catch_test
