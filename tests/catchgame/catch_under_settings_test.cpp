// The catch game under the settings popup: play stands still, but what falls past the floor
// still goes back to its pool.

#include <gtest/gtest.h>

#include "CatchFixture.h"
#include "catchgame/ArcanoidGameElement.h"
#include "engine/core/GameObject.h"
#include "shell/MainController.h"
#include "ui/UIController.h"

namespace catch_test {
namespace {

TEST_F(CatchSceneTest, ItemsPassingTheFloorUnderTheSettingsReturnToTheirPoolsAtNoCost) {
    Begin();
    PressStart();
    engine::GameObject* good = Spawn(true, 0, 5.0f);
    engine::GameObject* bad = Spawn(false, 1, -5.0f);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    UIController::Instance()->ShowSettingsPopup();
    ASSERT_TRUE(MainController::Instance()->IsPause);

    Seconds(3.2f);
    EXPECT_FALSE(good->ActiveSelf());
    EXPECT_FALSE(bad->ActiveSelf());
    EXPECT_EQ(game->goodItemsPools[0]->CountInactive(), 1);
    EXPECT_EQ(game->badItemsPools[1]->CountInactive(), 1);
    EXPECT_EQ(game->lives, 5) << "a miss while the settings are open costs nothing";
    EXPECT_TRUE(ActiveItems().empty());
}

}  // namespace
}  // namespace catch_test
