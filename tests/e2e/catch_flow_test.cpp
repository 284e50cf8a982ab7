// The catch game through the real executable: a player who has won the first two games opens
// the orchard from the map, starts the game, steers the basket with the two held buttons under
// the good items until ten are caught, and goes on from the win popup to the next dialog. The
// balance and the completed scene are in the save file afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "AppProcess.h"
#include "GameSession.h"
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

using nlohmann::json;

class Game : public e2e::GameSession {
  public:
    explicit Game(const std::string& dataDir) : GameSession(dataDir, {"--seed", "7"}) {}
};

struct Point {
    double x = 0;
    double y = 0;
};

Point PixelsOf(const json& tapAnswer) {
    return {tapAnswer.value("x", 0.0), tapAnswer.value("y", 0.0)};
}

}  // namespace

TEST(CatchFlow, APlayerCatchesTenGoodItemsWinsTheOrchardAndGoesOnToItsDialog) {
    const std::string dir =
        e2e::FolderWithSave("catch-flow", 500, 0, {"WaterColorSortPuzzleScene", "CatapultScene"});

    Game game(dir);
    game.GoToMap();
    ASSERT_EQ(game.Scene(), "MapScene");
    game.Ask("frames 2");
    game.Ask("tapon Orchard");
    game.Ask("wait 1.5");
    ASSERT_EQ(game.Scene(), "ArcanoidScene");

    // Waiting before the start: nothing falls.
    game.Ask("wait 3");
    EXPECT_TRUE(game.Object("ArcanoidGame").value("children", json::array()).empty());
    EXPECT_EQ(game.Component("CatchLives", "Label").value("text", ""), "5");
    EXPECT_EQ(game.Component("CatchProgress", "Label").value("text", ""), "0/10");
    game.Ask("tapon StartButton");
    EXPECT_TRUE(game.Component("ArcanoidGame", "ArcanoidGame").value("isStartGame", false));

    // Where the two move buttons are on the screen (a tap moves nothing: pressed and let go
    // within one frame).
    const Point left = PixelsOf(game.Ask("tapon LeftButton"));
    const Point right = PixelsOf(game.Ask("tapon RightButton"));
    ASSERT_LT(left.x, right.x);
    // While one is held the other is locked.
    game.Ask("press " + std::to_string(right.x) + " " + std::to_string(right.y));
    EXPECT_FALSE(game.Component("LeftButton", "Button").value("interactable", true));
    game.Ask("release");
    EXPECT_TRUE(game.Component("LeftButton", "Button").value("interactable", false));

    // Steer under the lowest good item still above the basket; bad ones are ignored (they
    // cost a life now and then, which five lives allow for).
    json state;
    for (int round = 0; round < 2000; ++round) {
        const json gameObject = game.Object("ArcanoidGame");
        state = Game::ComponentOf(gameObject, "ArcanoidGame");
        if (state.value("endGame", false))
            break;
        const json basket = game.Object("Basket");
        const double basketX = basket["position"][0].get<double>();
        const double basketY = basket["position"][1].get<double>();
        std::optional<double> target;
        double lowest = 1e9;
        for (const json& item : gameObject.value("children", json::array())) {
            if (!item.value("active", false))
                continue;
            if (Game::ComponentOf(item, "ArcanoidGameElement").value("elementType", "") != "Good")
                continue;
            const double y = item["position"][1].get<double>();
            if (y > basketY && y < lowest) {
                lowest = y;
                target = item["position"][0].get<double>();
            }
        }
        if (!target || std::fabs(*target - basketX) < 0.3) {
            game.Ask("frames 4");
            continue;
        }
        const Point& button = *target < basketX ? left : right;
        const int frames =
            std::max(1, std::min(12, static_cast<int>(std::fabs(*target - basketX) / 7.0 * 60)));
        game.Ask("press " + std::to_string(button.x) + " " + std::to_string(button.y));
        game.Ask("frames " + std::to_string(frames));
        game.Ask("release");
    }
    ASSERT_TRUE(state.value("endGame", false)) << state.dump();
    ASSERT_EQ(state.value("goodScore", 0), 10) << "the game was lost: " << state.dump();
    EXPECT_GT(state.value("lives", 0), 0);

    // Won: the win popup shows the coins earned, the balance has them.
    EXPECT_TRUE(game.Component("WinPopup", "WinPopup").value("visible", false));
    EXPECT_FALSE(game.Component("LossPopup", "LossPopup").value("visible", true));
    EXPECT_EQ(game.Component("CatchProgress", "Label").value("text", ""), "10/10");
    const json data = game.Component("MainController", "GameData");
    EXPECT_EQ(data.value("Money", 0), 10500);
    EXPECT_EQ(game.Component("CoinCount", "Label").value("text", ""), "10500");
    game.Ask("tapon WinNextButton");
    game.Ask("wait 1.5");
    EXPECT_EQ(game.Scene(), "ArcanoidCutScene");
    EXPECT_TRUE(game.Quit());

    const SaveData saved = e2e::SavedIn(dir);
    EXPECT_EQ(saved.Money, 10500);
    ASSERT_EQ(saved.SavingScenes->Count(), 3);
    EXPECT_EQ(saved.SavingScenes->At(2), "ArcanoidScene");
}
