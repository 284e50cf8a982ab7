// A player who has won the colour sort opens the workshop on the map, starts the catapult
// game and wins it with aimed pulls through the real executable: the hits counter, the win
// popup with the reward, the balance, the saved progress and the dialog scene that follows.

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
    Game(const std::string& dataDir, const std::string& seed)
        : GameSession(dataDir, {"--seed", seed}) {}

    /// World position of an object as the dump shows it.
    std::pair<double, double> Position(const std::string& name) {
        // A missing or short position is recorded as a failure and yields zeros, so the test runs
        // on. ASSERT macros can't be used here because they return void from the function.
        const json p = Object(name).value("position", json::array());
        if (p.size() < 2) {
            ADD_FAILURE() << "no position for " << name;
            return {0.0, 0.0};
        }
        return {p[0].get<double>(), p[1].get<double>()};
    }
};

/// World to screen pixels, learned from two taps on the ground.
struct Screen {
    double x0 = 0, y0 = 0, ppu = 1;
    std::string Pixel(double x, double y) const {
        // The y axis flips, since pixels grow downward, and y0 is the pixel row of world y = -4.5,
        // where the calibration taps land. With x0 = 400, y0 = 700 and ppu = 60, world (2, -2.5)
        // becomes pixel (520, 580).
        return std::to_string(x0 + x * ppu) + " " + std::to_string(y0 - (y + 4.5) * ppu);
    }
};

}  // namespace

TEST(CatapultFlow, APlayerWinsTheCatapultGameWithAimedPullsAndGoesOnToItsDialog) {
    // The save starts with 700 coins and one finished scene; the final balance and scene list are
    // checked against these.
    const std::string dir =
        e2e::FolderWithSave("catapult-flow", 700, 0, {"WaterColorSortPuzzleScene"});

    Game game(dir, "11");
    game.GoToMap();
    ASSERT_EQ(game.Scene(), "MapScene");
    game.Ask("frames 2");
    game.Ask("tapon Workshop");
    game.Ask("wait 1.5");
    ASSERT_EQ(game.Scene(), "CatapultScene");
    game.Ask("frames 2");

    Screen screen;
    // The two taps lie one world unit apart on the same height, so the difference of their x
    // pixels is the scale.
    const json a = game.Ask("tapworld 0 -4.5");
    const json b = game.Ask("tapworld 1 -4.5");
    screen.x0 = a.value("x", 0.0);
    screen.y0 = a.value("y", 0.0);
    screen.ppu = b.value("x", 0.0) - screen.x0;
    // A missing x reads as 0 and would give a scale of 0, putting every aimed point on one pixel;
    // this stops the test first.
    ASSERT_GT(screen.ppu, 10.0);

    // The fallback is the opposite of what is expected, here and in the check after the start, so
    // a missing field fails.
    ASSERT_TRUE(game.Object("StartPanel").value("active", false));
    game.Ask("tapon StartButton");
    game.Ask("wait 0.7");
    EXPECT_FALSE(game.Object("StartPanel").value("active", true));
    // This is a snapshot, read again after each shot.
    json manager = game.Component("GameManager", "GameManager");
    ASSERT_EQ(manager.value("CurrentGameState", ""), "Playing");
    const int hitsToWin = manager.value("hitsToWin", 0);
    const int hearts = manager.value("availableShots", 0);
    // With zero hits to win, the loop below would pass without firing.
    ASSERT_GT(hitsToWin, 0);
    EXPECT_EQ(game.Component("HeartCount", "Label").value("text", ""), std::to_string(hearts));
    EXPECT_EQ(game.Component("CountShots", "Label").value("text", ""),
              "0/" + std::to_string(hitsToWin));

    // A pull of 1.25 scales, launching 50 degrees up: a lob over the obstacles onto the easel.
    const auto [px, py] = game.Position("CatapultPivot");
    const double s = 1.2;
    const double up = 50.0 * 3.14159265358979 / 180.0;
    // The pull goes opposite to the launch: 1.25 * 1.2 = 1.5 units, about 0.96 left of the pivot
    // and 1.15 below it.
    const double tx = px - std::cos(up) * 1.25 * s;
    const double ty = py - std::sin(up) * 1.25 * s;
    for (int shot = 1; shot <= hitsToWin; ++shot) {
        SCOPED_TRACE(shot);
        game.Ask("press " + screen.Pixel(px, py));
        EXPECT_EQ(game.Component("Catapult", "Catapult").value("catapultState", ""), "UserPulling");
        game.Ask("move " + screen.Pixel(tx, ty));
        // The line is read between move and release, while the pull is still held.
        const json line = game.Component("TrajectoryLine", "LineRenderer");
        EXPECT_TRUE(line.value("enabled", false));
        EXPECT_EQ(line.value("positionCount", 0), 15);
        game.Ask("release");
        EXPECT_EQ(game.Component("Catapult", "Catapult").value("catapultState", ""),
                  "ProjectileFly");
        game.Ask("wait 2.5");
        manager = game.Component("GameManager", "GameManager");
        EXPECT_EQ(manager.value("hits", -1), shot);
        EXPECT_EQ(manager.value("availableShots", -1), hearts) << "hits cost no heart";
        EXPECT_EQ(game.Component("CountShots", "Label").value("text", ""),
                  std::to_string(shot) + "/" + std::to_string(hitsToWin));
        // The last hit leaves the Playing state, so it is checked after the loop instead.
        if (shot < hitsToWin) {
            EXPECT_EQ(manager.value("CurrentGameState", ""), "Playing");
        }
    }

    // Each hit pays 1000: three hits would give 3000 and a balance of 3700.
    const int reward = hitsToWin * 1000;
    EXPECT_EQ(game.Component("GameManager", "GameManager").value("CurrentGameState", ""),
              "ProjectileMovingToCatapult");
    EXPECT_EQ(game.Component("WinPopup", "CanvasGroup").value("alpha", 0.0), 1.0);
    EXPECT_EQ(game.Component("Score", "Label").value("text", ""), std::to_string(reward));
    EXPECT_EQ(game.Component("CoinCount", "Label").value("text", ""), std::to_string(700 + reward));
    const json data = game.Component("MainController", "GameData");
    // Scenes are joined by commas in order of completion, the newly won one last.
    EXPECT_EQ(data.value("SavingScenes", ""), "WaterColorSortPuzzleScene,CatapultScene");

    game.Ask("tapon WinNextButton");
    game.Ask("wait 1.5");
    EXPECT_EQ(game.Scene(), "CatapultCutScene");
    EXPECT_TRUE(game.Quit());

    const SaveData saved = e2e::SavedIn(dir);
    EXPECT_EQ(saved.Money, 700 + reward);
    // Stops before At(1) if the second entry is absent.
    ASSERT_EQ(saved.SavingScenes->Count(), 2);
    EXPECT_EQ(saved.SavingScenes->At(1), "CatapultScene");
}
