// The languages are the tables in the asset folder: a third table is a third language, offered
// on the language screen and in the settings, chosen, saved and chosen again at the next start,
// with no change to the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/core/World.h"
#include "engine/io/AssetError.h"
#include "engine/io/AssetFolder.h"
#include "engine/ui/Dropdown.h"
#include "localization/Localization.h"
#include "popups/SettingsPopup.h"
#include "shell/GameData.h"
#include "shell/MainController.h"

namespace fs = std::filesystem;

namespace {

// Checks that the tables on disk alone decide which languages the game has. Two tests call the
// static functions of Localization directly, one on small tables written to a temporary folder and
// one on plain numbers. The fixture test runs the whole game on an asset folder with a third table
// and follows the choice into the saved record and across a restart. `index` is pasted in as raw
// JSON with its own trailing comma, so an empty string leaves the field out and the table stays
// valid JSON.
void WriteTable(const fs::path& folder, const std::string& name, const std::string& index) {
    std::ofstream(folder / (name + ".json"))
        << "{\"name\":\"" << name << "\"," << index
        << "\"localizedTexts\":[{\"Key\":\"language_name\",\"Text\":\"" << name
        << "\"}],\"localizedAudio\":[]}";
}

TEST(LanguagesTest, TheTablesWithAnIndexAreTheLanguagesInItsOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> tables;  // name, "languageIndex" text
        std::vector<std::string> languages;                       // empty: refused
    };
    // A table without an index is left out of the list, as "map_third" is, but a folder with
    // nothing else is refused. In the first case tatar is written first and still comes second,
    // because its index is 1.
    const Case cases[] = {
        {"the shipped two and a third",
         {{"tatar", "\"languageIndex\":1,"},
          {"russian", "\"languageIndex\":0,"},
          {"third", "\"languageIndex\":2,"},
          {"map_third", ""}},
         {"russian", "tatar", "third"}},
        {"a gap", {{"russian", "\"languageIndex\":0,"}, {"third", "\"languageIndex\":2,"}}, {}},
        {"two of one index",
         {{"russian", "\"languageIndex\":0,"}, {"other", "\"languageIndex\":0,"}},
         {}},
        {"not a number", {{"russian", "\"languageIndex\":\"0\","}}, {}},
        {"no language", {{"map_russian", ""}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        const fs::path folder =
            fs::temp_directory_path() / ("tovrel-languages-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, index] : c.tables)
            WriteTable(folder, name, index);
        // An empty expected list stands for a refusal, which is an AssetError and not an empty
        // result.
        if (c.languages.empty())
            EXPECT_THROW(Localization::LanguageNamesIn(folder.string()), engine::AssetError);
        else
            EXPECT_EQ(Localization::LanguageNamesIn(folder.string()), c.languages);
        fs::remove_all(folder);
    }
}

TEST(LanguagesTest, ASavedIndexPastTheListSelectsTheLast) {
    // An index inside the list is its own position. Anything outside goes to the last entry,
    // negative numbers too: 7 of 3 gives 2, and -1 of 2 gives 1, not 0.
    const struct {
        int saved;
        std::size_t count;
        int position;
    } cases[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {-1, 2, 1}, {2, 3, 2}, {7, 3, 2}, {1, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Localization::LanguagePosition(c.saved, c.count), c.position)
            << c.saved << " of " << c.count;
}

// The game's own asset folder with one more table beside the shipped ones.
class ThirdLanguageTest : public ShellTest {
  protected:
    // The override has to be in place before ShellTest::SetUp runs, and the shipped path has to be
    // read before the override replaces it.
    void SetUp() override {
        const fs::path shipped = engine::AssetFolder::Path();
        folder_ = fs::temp_directory_path() / ("tovrel-third-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "localization");
        for (const auto& entry : fs::directory_iterator(shipped)) {
            // localization is a real directory here, not a link, so the extra table lands in the
            // temporary folder and not among the shipped assets.
            if (entry.path().filename() != "localization")
                fs::create_directory_symlink(entry.path(), folder_ / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(shipped / "localization"))
            fs::create_symlink(entry.path(), folder_ / "localization" / entry.path().filename());
        // A copy of the second table under a name and index of its own.
        std::ifstream in(shipped / "localization" / "tatar.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Matches the exact spelling of the shipped table, the space after the colon included.
        // Without the check a table laid out differently would keep index 1, and two tables of one
        // index are refused.
        const auto replace = [&text](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        replace("\"name\": \"tatar\"", "\"name\": \"thirdtongue\"");
        replace("\"languageIndex\": 1", "\"languageIndex\": 2");
        // The unnamed stream is closed at the end of this statement, so the table is complete
        // before the shell starts.
        std::ofstream(folder_ / "localization" / "thirdtongue.json") << text;
        engine::AssetFolder::SetOverride(folder_.string());
        ShellTest::SetUp();
    }
    // Undoes SetUp in reverse, so the assets are still there while the shell goes down. remove_all
    // deletes the links themselves and does not follow them to the shipped files.
    void TearDown() override {
        ShellTest::TearDown();
        engine::AssetFolder::Reset();
        fs::remove_all(folder_);
    }

    static engine::Dropdown* LanguageDropdown() {
        return engine::FindObjectOfType<engine::Dropdown>();
    }

  private:
    fs::path folder_;
};

TEST_F(ThirdLanguageTest, IsOfferedChosenSavedAndChosenAgainAtTheNextStart) {
    Launch();
    ASSERT_EQ(ActiveScene(), "ChangeLanguage");
    engine::Dropdown* choice = LanguageDropdown();
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->options().size(), 3u);
    // Position 2 is the added table, since the indices are 0, 1 and 2. The choice has to reach the
    // game data, the table in use and the saved record.
    choice->SetValue(2);
    EXPECT_EQ(GameData::Instance()->LanguageIndex, 2);
    EXPECT_EQ(MainController::Instance()->localization->name, "thirdtongue");
    EXPECT_EQ(ReadRecord().LanguageIndex, 2);

    // The dropdown is looked up again after this, because `choice` belongs to the run that has
    // ended.
    Relaunch();
    EXPECT_EQ(MainController::Instance()->localization->name, "thirdtongue");
    EXPECT_EQ(LanguageDropdown()->value(), 2);
    auto* settings =
        dynamic_cast<SettingsPopup*>(MainController::Instance()->uiController->settingsPopup.Get());
    ASSERT_NE(settings, nullptr);
    settings->Show();
    EXPECT_EQ(settings->dropdown->options().size(), 3u);
    EXPECT_EQ(settings->dropdown->value(), 2);
}

}  // namespace
