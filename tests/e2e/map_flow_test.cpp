// A new player's way from the language choice through the voiced opening dialog to the map,
// through the real executable; then the settings on the map: music off, the other language,
// and the map's own labels following it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "GameSession.h"
#include "engine/io/AssetFolder.h"
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

using nlohmann::json;

// Takes the expected texts, voice clips and help pages from the same asset files the game ships
// with, so a changed translation does not break the checks. ReadAsset loads a file, TextOf looks
// up a key in a language table, and kPlaces gives the map places in the order they open. One test
// walks through every screen from an empty data folder; the other two begin with a prepared save,
// one going to the map by GoToMap and one by the scene flag.
json ReadAsset(const std::string& relative) {
    std::ifstream in(engine::AssetFolder::Path() + "/" + relative);
    // Exceptions are switched off, so a missing or malformed file gives a discarded value, for
    // which is_object() is false. Callers check that before they look anything up.
    return json::parse(in, nullptr, false);
}

/// The text of `key` in a language table file.
std::string TextOf(const json& table, const std::string& key) {
    // The table has to be a JSON object, as value() throws on other types. If a key occurs twice
    // the first entry wins.
    for (const json& e : table.value("localizedTexts", json::array())) {
        if (e.value("Key", "") == key)
            return e.value("Text", "");
    }
    // Recorded as a failure here because the empty string returned would be found in any label by
    // find().
    ADD_FAILURE() << "no text '" << key << "'";
    return {};
}

using Game = e2e::GameSession;

// The order matters: the tests compare the index with the number of games won to tell which places
// are open.
constexpr const char* kPlaces[] = {"ColorRiver", "Workshop", "Orchard", "StoneMeadow", "Castle"};

}  // namespace

TEST(MapFlow, ANewPlayerHearsTheOpeningDialogReachesTheMapAndChangesTheSettingsThere) {
    const json russian = ReadAsset("localization/map_russian.json");
    const json tatar = ReadAsset("localization/map_tatar.json");
    const json script = ReadAsset("dialogs/FirstCutScene.json");
    ASSERT_TRUE(russian.is_object() && tatar.is_object() && script.is_object());
    const json lines = script.value("characterDialogs", json::array());
    ASSERT_GE(lines.size(), 6u);

    // A new folder holds no save, which is why the game begins with the language choice.
    Game game(e2e::MakeTempDir("map-flow"));
    ASSERT_EQ(game.Scene(), "ChangeLanguage");
    game.Ask("frames 2");
    EXPECT_FALSE(game.Active("SettingsButton"));
    game.Ask("tapon PlayButton");
    game.Ask("frames 2");
    ASSERT_EQ(game.Scene(), "StartScreen");
    EXPECT_FALSE(game.Active("SettingsButton"));
    game.Ask("tapon TapToContinue");
    game.Ask("frames 2");
    ASSERT_EQ(game.Scene(), "PreloaderScene");
    EXPECT_FALSE(game.Active("SettingsButton"));
    game.Ask("wait 4.2");
    ASSERT_EQ(game.Scene(), "FirstCutScene");
    EXPECT_TRUE(game.Active("SettingsButton"));

    // Every line: the speaker's name and the phrase in the label, its clip on the voice.
    game.Ask("wait 2.1");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string key = lines[i].value("frazeKey", "");
        const json dialog = game.Component("HeroesDialog", "HeroesDialog");
        // Fatal, since one skipped or repeated line would make all later comparisons fail too. It
        // also shows that both ways of going on, the button and the timeout, advance by exactly
        // one line.
        ASSERT_EQ(dialog.value("currentDialogDataIndex", -1), static_cast<int>(i));
        const std::string text = game.Component("DialogText", "Label").value("text", "");
        EXPECT_NE(text.find("<u><b>"), std::string::npos) << text;
        // The phrase must follow the closing tags directly, so the speaker's name stays inside the
        // underlined bold part and the phrase outside it.
        EXPECT_NE(text.find(": </u></b>" + TextOf(russian, key)), std::string::npos) << text;
        EXPECT_NE(dialog.value("voice", "")
                      .find("voices/map_russian/" + lines[i].value("audioKey", "") + ".ogg"),
                  std::string::npos)
            << dialog.dump();
        EXPECT_FALSE(game.Component("MainController", "SoundManager").value("voiceMuted", true));
        if (i == 1) {
            // This one runs out by itself: its clip and a second.
            const double length = dialog.value("timeToNextFraze", 0.0);
            // The time includes the extra second, so this asks for a clip longer than half a
            // second and not just a bare delay.
            EXPECT_GT(length, 1.5);
            // The small margin carries the clock just past the switch: for a length of 3.2 the
            // wait is 3.25.
            game.Ask("wait " + std::to_string(length + 0.05));
        } else {
            game.Ask("tapon NextButton");
        }
    }
    game.Ask("wait 1.5");  // the closing curtain
    ASSERT_EQ(game.Scene(), "MapScene");

    // A new player: the first place open and flashing, the others locked under clouds.
    for (int i = 0; i < 5; ++i) {
        const std::string place = kPlaces[i];
        EXPECT_EQ(game.Component(place, "Button").value("interactable", false), i == 0) << place;
        EXPECT_EQ(game.Component(place, "Animator").value("state", ""), i == 0 ? "Flash" : "Normal")
            << place;
        EXPECT_EQ(game.Active(place + "Cloud0"), i != 0) << place;
    }
    EXPECT_EQ(game.Component("ColorRiverName", "Label").value("text", ""),
              TextOf(russian, "place_color_river"));

    // The settings: paused while open, music off, the second language.
    ASSERT_TRUE(game.Active("SettingsButton"));
    game.Ask("tapon SettingsButton");
    game.Ask("frames 1");
    EXPECT_TRUE(game.Active("SettingsPopup"));
    EXPECT_TRUE(game.Component("MainController", "MainController").value("IsPause", false));
    game.Ask("tapon MusicSwitch");
    game.Ask("wait 0.5");
    json sound = game.Component("MainController", "SoundManager");
    EXPECT_TRUE(sound.value("musicMuted", false));
    // The switch must silence the music alone; the fallback of true makes a missing field fail.
    EXPECT_FALSE(sound.value("effectsMuted", true));
    EXPECT_EQ(game.Component("MusicSwitch", "Image").value("sprite", ""), "switch_off");

    game.Ask("tapon SettingsLanguageDropdown");
    game.Ask("frames 1");
    // List entries are tapped by their index, counted from 0, and their text, so "Item 1" is the
    // second language and LanguageIndex becomes 1 below. The check for an object keeps TextOf from
    // throwing on an unreadable table.
    const std::string second =
        ReadAsset("localization/tatar.json").is_object()
            ? "Item 1: " + TextOf(ReadAsset("localization/tatar.json"), "language_name")
            : "";
    game.Ask("tapon " + second);
    game.Ask("frames 1");
    EXPECT_EQ(game.Component("MainController", "GameData").value("LanguageIndex", -1), 1);
    // The map is still open here, so its labels have to change in place, without the scene being
    // loaded again.
    EXPECT_EQ(game.Component("ColorRiverName", "Label").value("text", ""),
              TextOf(tatar, "place_color_river"));
    EXPECT_EQ(game.Component("MapTitle", "Label").value("text", ""), TextOf(tatar, "map_title"));

    // Help from the settings: the map's pages, in the language just chosen.
    const json mapHelp = ReadAsset("help/MapScene.json").value("helpInformation", json::array());
    // Exactly two pages are needed: one tap on the next button then reaches the last page, where
    // that button must be gone.
    ASSERT_EQ(mapHelp.size(), 2u);
    game.Ask("tapon SettingsHelpButton");
    game.Ask("frames 1");
    EXPECT_EQ(game.Component("HelpPopup", "CanvasGroup").value("alpha", 0.0), 1.0);
    EXPECT_EQ(game.Component("HelpTitle", "Label").value("text", ""),
              TextOf(tatar, mapHelp[0].value("titleKey", "")));
    EXPECT_FALSE(game.Active("HelpPreviousButton"));
    game.Ask("tapon HelpNextButton");
    game.Ask("frames 1");
    EXPECT_EQ(game.Component("HelpTitle", "Label").value("text", ""),
              TextOf(tatar, mapHelp[1].value("titleKey", "")));
    EXPECT_FALSE(game.Active("HelpNextButton"));
    EXPECT_TRUE(game.Active("HelpPreviousButton"));
    game.Ask("tapon HelpCloseButton");
    game.Ask("frames 1");
    EXPECT_EQ(game.Component("HelpPopup", "CanvasGroup").value("alpha", 1.0), 0.0);

    game.Ask("tapon SettingsCloseButton");
    game.Ask("frames 1");
    EXPECT_FALSE(game.Active("SettingsPopup"));
    // Closing the help left the settings open; only closing the settings as well ends the pause.
    EXPECT_FALSE(game.Component("MainController", "MainController").value("IsPause", true));
    EXPECT_TRUE(game.Component("MainController", "SoundManager").value("musicMuted", false))
        << "the mute lasts after the popup closes";
    EXPECT_TRUE(game.Quit());
}

TEST(MapFlow, AReturningPlayerWithTwoWonGamesFindsThreePlacesOpenAndTheThirdFlashing) {
    const std::string dir =
        e2e::FolderWithSave("map-return", 2500, 0, {"WaterColorSortPuzzleScene", "CatapultScene"});

    Game game(dir);
    game.GoToMap();
    ASSERT_EQ(game.Scene(), "MapScene");
    game.Ask("frames 2");
    for (int i = 0; i < 5; ++i) {
        const std::string place = kPlaces[i];
        // Two games won means places 0 and 1 are done and 2 is the next one: these three can be
        // tapped, only 2 flashes, and 3 and 4 stay under clouds.
        EXPECT_EQ(game.Component(place, "Button").value("interactable", false), i <= 2) << place;
        EXPECT_EQ(game.Component(place, "Animator").value("state", ""), i == 2 ? "Flash" : "Normal")
            << place;
        EXPECT_EQ(game.Active(place + "Cloud0"), i > 2) << place;
    }
    EXPECT_EQ(game.Component("CoinCount", "Label").value("text", ""), "2500");
    EXPECT_TRUE(game.Quit());
}

// `--scene` is how screens are measured and photographed: it must show the screen a returning
// player sees there (their save, language and counters), not a scene without its controller.
TEST(MapFlow, StartingAtTheMapWithTheSceneFlagShowsTheSavedProgress) {
    // The 1 is the saved language index, so the map title is expected in Tatar further down.
    const std::string dir = e2e::FolderWithSave("map-scene-flag", 4321, 1,
                                                {"WaterColorSortPuzzleScene", "CatapultScene"});

    // GoToMap is not called: the flag alone has to bring up the map with the save already applied.
    Game game(dir, {"--scene", "MapScene"});
    game.Ask("frames 2");
    ASSERT_EQ(game.Scene(), "MapScene");
    for (int i = 0; i < 5; ++i) {
        const std::string place = kPlaces[i];
        EXPECT_EQ(game.Component(place, "Button").value("interactable", false), i <= 2) << place;
    }
    EXPECT_EQ(game.Component("CoinCount", "Label").value("text", ""), "4321");
    EXPECT_EQ(game.Component("MapTitle", "Label").value("text", ""),
              TextOf(ReadAsset("localization/map_tatar.json"), "map_title"));
    EXPECT_TRUE(game.Quit());
}
