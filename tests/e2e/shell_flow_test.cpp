// The start sequence as a new player meets it, through the real executable: choose the second
// language, hear the greeting in it, wait through the preloader, and arrive where a new player
// begins; then launch again and find the choice kept.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "AppProcess.h"
#include "GameSession.h"
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

using nlohmann::json;

class Game : public e2e::GameSession {
  public:
    using GameSession::GameSession;

    /// The first component of this type among the dumped objects of that name.
    json Component(const std::string& object, const std::string& type) {
        const json dump = Ask("dump " + object);
        for (const json& o : dump.value("objects", json::array())) {
            json c = ComponentOf(o, type);
            if (!c.empty())
                return c;
        }
        ADD_FAILURE() << "no " << type << " on " << object << ": " << dump.dump();
        return json::object();
    }
    /// Whether the log since the last look holds an error naming `scene` as asked for.
    bool AskedFor(const std::string& scene) {
        if (Scene() == scene)
            return true;
        for (const json& line : Ask("log").value("lines", json::array())) {
            if (line.value("text", "").find("'" + scene + "'") != std::string::npos)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST(ShellFlow, ANewPlayerChoosesTheSecondLanguageHearsTheGreetingAndReachesTheOpening) {
    const std::string dir = e2e::MakeTempDir("shell-flow");
    {
        Game game(dir);
        ASSERT_EQ(game.Scene(), "ChangeLanguage");
        game.Ask("frames 2");
        EXPECT_EQ(game.Component("LanguageDropdown", "Dropdown").value("value", -1), 0);
        game.Ask("tapon LanguageDropdown");
        game.Ask("frames 1");
        game.Ask("tapon Item 1: Татарча");
        game.Ask("frames 1");
        EXPECT_EQ(game.Component("PlayButton Label", "Label").value("text", ""), "Уйнарга");

        game.Ask("tapon PlayButton");
        game.Ask("frames 2");
        ASSERT_EQ(game.Scene(), "StartScreen");
        const std::string greeting =
            game.Component("StartScreen", "StartScreen").value("greeting", "");
        EXPECT_NE(greeting.find("voices/tatar/greeting.ogg"), std::string::npos) << greeting;
        EXPECT_EQ(game.Component("Greeting", "Label").value("text", "").find("Сәлам"), 0u);

        game.Ask("log");
        game.Ask("wait 12");  // the greeting is a few seconds long
        ASSERT_EQ(game.Scene(), "PreloaderScene");
        game.Ask("wait 4.2");
        EXPECT_TRUE(game.AskedFor("FirstCutScene"));
        EXPECT_TRUE(game.Quit());
    }
    {
        Game again(dir);
        again.Ask("frames 2");
        EXPECT_EQ(again.Scene(), "ChangeLanguage");
        const json data = again.Component("MainController", "GameData");
        EXPECT_EQ(data.value("LanguageIndex", -1), 1);
        EXPECT_EQ(data.value("Money", -1), 0);
        EXPECT_EQ(again.Component("LanguageDropdown", "Dropdown").value("value", -1), 1);
        EXPECT_EQ(again.Component("ChooseLanguage", "Label").value("text", ""), "Телне сайла");
        EXPECT_TRUE(again.Quit());
    }
}

TEST(ShellFlow, AReturningPlayerKeepsBalanceLanguageAndProgressAndGoesToTheMap) {
    const std::string dir = e2e::FolderWithSave("shell-return", 120, 1, {"Match3Game_Level_4"});

    Game game(dir);
    game.Ask("frames 2");
    const json data = game.Component("MainController", "GameData");
    EXPECT_EQ(data.value("Money", -1), 120);
    EXPECT_EQ(data.value("LanguageIndex", -1), 1);
    EXPECT_EQ(data.value("SavingScenes", ""), "Match3Game_Level_4");
    game.Ask("tapon PlayButton");
    game.Ask("frames 2");
    ASSERT_EQ(game.Scene(), "StartScreen");
    game.Ask("tapon TapToContinue");
    game.Ask("frames 2");
    ASSERT_EQ(game.Scene(), "PreloaderScene");
    game.Ask("log");
    game.Ask("wait 4.2");
    EXPECT_TRUE(game.AskedFor("MapScene"));
    EXPECT_TRUE(game.Quit());
}
