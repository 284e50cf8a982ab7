// The game's own content: every dialog line, help page and map label exists in both languages
// with its voice, and the map, dialog and persistent-interface scenes come out wired.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "MapFixture.h"
#include "dialogs/DialogData.h"
#include "dialogs/HeroesDialog.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/AssetError.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "map/MapController.h"
#include "popups/SettingsPopup.h"
#include "scenes/DialogScenes.h"
#include "scenes/MapScene.h"
#include "scenes/PersistentUi.h"
#include "shell/HelpPopupConfig.h"
#include "shell/SceneNames.h"
#include "shell/SceneTransition.h"

namespace map_test {
namespace {

using engine::GameObject;

// Both the voiced-text check and the last scene test walk this list, and each name is used as a
// DialogData key in one and as a scene name in the other. A dialog left out of it is covered by
// neither loop.
const char* const kDialogs[] = {SceneNames::FIRST_CUT_SCENE,    SceneNames::COLOR_SORT_CUT_SCENE,
                                SceneNames::CATAPULT_CUT_SCENE, SceneNames::ARCANOID_CUT_SCENE,
                                SceneNames::MATCH3_CUT_SCENE,   SceneNames::FINAL_CUT_SCENE};

// Linear scan for an exact key. It tells only that an entry exists, so an entry whose text is
// empty still counts as present.
bool HasText(const Localization& table, const std::string& key) {
    for (const auto& e : table.localizedTexts) {
        if (e.Key == key)
            return true;
    }
    return false;
}

// Reads the content directly, without the world that GameTest sets up. The tables are member
// initialisers, so they load when the fixture is constructed, before SetUp turns the log echo off.
class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    const Localization* tables[2] = {Localization::Load("russian"), Localization::Load("tatar")};
};

// The key set lives outside the loop over dialogs, so a text key must be unique across all of
// them, not just within its own dialog.
TEST_F(ContentTest, EveryDialogLineIsWrittenAndVoicedInBothLanguages) {
    std::set<std::string> frazeKeys;
    for (const char* name : kDialogs) {
        const DialogData* data = DialogData::Load(name);
        // An empty dialog would skip the inner loop and pass with nothing checked, so it stops the
        // test here.
        ASSERT_FALSE(data->CharacterDialogs().empty()) << name;
        for (const CharacterDialog& line : data->CharacterDialogs()) {
            // The second member of insert's result is false when the key was already in the set,
            // which is how a reused line shows up.
            EXPECT_TRUE(frazeKeys.insert(line.FrazeKey()).second) << "reused: " << line.FrazeKey();
            EXPECT_EQ(line.Animation(), "Talk") << "the figures know Idle and Talk";
            for (const Localization* table : tables) {
                EXPECT_TRUE(HasText(*table, line.FrazeKey()))
                    << table->name << " " << line.FrazeKey();
                engine::AudioClip* clip = table->GetAudioClip(line.AudioKey());
                // Fatal, unlike the text check above, because the next line reads through the clip
                // pointer.
                ASSERT_NE(clip, nullptr) << table->name << " " << line.AudioKey();
                // A clip that loads but is half a second long or shorter fails too.
                EXPECT_GT(clip->length(), 0.5f) << clip->Path();
            }
        }
    }
    // The loop above is content with a single line per dialog; the opening one must have at least
    // six.
    EXPECT_GE(DialogData::Load(SceneNames::FIRST_CUT_SCENE)->CharacterDialogs().size(), 6u);
}

TEST_F(ContentTest, HelpPagesHaveTheirPicturesAndTitlesInBothLanguages) {
    const auto& configs = HelpPopupConfig::LoadAll();
    std::set<std::string> scenes;
    for (const HelpPopupConfig* config : configs) {
        // One scene may have only one help config; a second one with the same name makes the
        // insert fail.
        EXPECT_TRUE(scenes.insert(config->NameScene()).second) << "twice: " << config->NameScene();
        ASSERT_FALSE(config->HelpInformation().empty()) << config->NameScene();
        for (const Information& page : config->HelpInformation()) {
            ASSERT_NE(page.sprite, nullptr);
            // The sprite's path is relative to the art root, so the two are joined before the disk
            // is asked for the file.
            EXPECT_TRUE(
                std::filesystem::exists(engine::Sprite::ArtRoot() + "/" + page.sprite->Path()))
                << page.sprite->Path();
            for (const Localization* table : tables)
                EXPECT_TRUE(HasText(*table, page.titleKey)) << table->name << " " << page.titleKey;
        }
    }
    // The loop above accepts whatever configs were loaded, so a missing one would go unnoticed
    // there. These scenes must each have theirs; further ones are allowed.
    for (const char* scene : {"MapScene", "Match3Game", "WaterColorSortPuzzleScene",
                              "CatapultScene", "ArcanoidScene", "FirstCutScene"})
        EXPECT_EQ(scenes.count(scene), 1u) << scene;
}

TEST(HelpPopupConfigTest, ABrokenFileNamesItsField) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto path = dir / "tovrel-help-broken.json";
    {
        // The inner block destroys the stream, which flushes and closes the file before FromFile
        // opens it.
        std::ofstream out(path);
        // The page has its sprite but no titleKey, and that absent field is the name the error
        // message has to contain.
        out << R"({"nameScene": "X", "helpInformation": [{"sprite": "a.svg"}]})";
    }
    try {
        HelpPopupConfig::FromFile(path.string());
        // Reached only when FromFile returns normally, so a loader that accepts the page fails the
        // test.
        ADD_FAILURE() << "no error";
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("titleKey"), std::string::npos) << e.what();
    }
    std::filesystem::remove(path);
}

// The scenes as the game builds them, on the null backend with the real persistent objects.
class SceneBuildTest : public GameTest {
  protected:
    // Order matters: the base SetUp provides the controller and the persistent object, the
    // languages are set before the interface is built, and the build list is complete before it is
    // handed to the scene manager.
    void SetUp() override {
        GameTest::SetUp();
        controller->languages = Localization::Languages();
        controller->localization = controller->languages.at(0);
        ui = BuildPersistentUi(persistent);
        // The tests load other scenes and go on using the interface, so its root must outlive a
        // scene change.
        engine::DontDestroyOnLoad(persistent);
        std::vector<std::pair<std::string, engine::SceneManager::Builder>> build = {
            {"MapScene", BuildMapScene}, {"FirstCutScene", BuildFirstCutScene}};
        RegisterDialogScenes(build);
        // Empty builders make these games valid targets for a load without building their
        // contents.
        for (const char* game : {"WaterColorSortPuzzleScene", "Match3Game", "Match3Game_Level_5"})
            build.push_back({game, [](engine::Scene&) {}});
        engine::SceneManager::SetBuildList(build);
        Frames(1);
    }
    PersistentUi ui;
};

TEST_F(SceneBuildTest, ThePersistentInterfaceStartsHiddenAndUnpaused) {
    EXPECT_FALSE(ui.uiController->settingsPopup->gameObject()->ActiveSelf());
    EXPECT_FALSE(controller->IsPause);
    // These three are hidden by a zero alpha, whereas the settings popup is an inactive object.
    // The casts give the list one common element type.
    for (engine::Component* popup : {static_cast<engine::Component*>(ui.winPopup),
                                     static_cast<engine::Component*>(ui.lossPopup),
                                     static_cast<engine::Component*>(ui.helpPopup)})
        EXPECT_EQ(popup->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f)
            << popup->Name();
    EXPECT_FALSE(ui.helpButton->ActiveSelf());
    EXPECT_FALSE(ui.helpPopupConfigs.empty());

    ui.uiController->ShowSettingsPopup();
    EXPECT_TRUE(controller->IsPause);
    ui.uiController->settingsPopup->Hide();
    EXPECT_FALSE(controller->IsPause);
}

TEST_F(SceneBuildTest, ThePersistentButtonsReachTheirPopups) {
    // Raises the button's event directly, with no pointer involved. A failed ASSERT inside the
    // lambda returns from the lambda only, not from the test.
    const auto click = [](const char* name) {
        GameObject* go = engine::FindGameObject(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::Button>()->onClick.Raise();
    };
    const auto alpha = [](engine::Component* popup) {
        return popup->gameObject()->GetComponent<engine::CanvasGroup>()->alpha();
    };
    ui.helpPopup->SetInformation(HelpPopupConfig::LoadAll().front()->HelpInformation());

    ui.uiController->ShowSettingsPopup();
    click("SettingsHelpButton");
    EXPECT_EQ(alpha(ui.helpPopup), 1.0f);
    click("HelpCloseButton");
    EXPECT_EQ(alpha(ui.helpPopup), 0.0f);
    click("SettingsCloseButton");
    EXPECT_FALSE(controller->IsPause);

    int next = 0;
    ui.winPopup->OnClickNextLevel.Add([&] { ++next; });
    ui.uiController->ShowWinPopup(3000);
    click("WinNextButton");
    EXPECT_EQ(next, 1);
    EXPECT_EQ(alpha(ui.winPopup), 0.0f);

    // The loss popup's exit hides it before the controller leaves for the map.
    ui.uiController->ShowLossPopup(120);
    // Time is stopped first so that the scale of 1 checked below can only come from the exit
    // click.
    engine::Time::SetTimeScale(0.0f);
    click("LossExitButton");
    EXPECT_EQ(alpha(ui.lossPopup), 0.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MapScene");
}

TEST_F(SceneBuildTest, TheMapOpensItsFirstPlaceForANewPlayerAndItsButtonLeadsToTheGame) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MapScene"));
    Frames(2);
    auto* map = engine::FindObjectOfType<MapController>();
    ASSERT_NE(map, nullptr);
    // Guards the fixed indexes 0 to 4 used below.
    ASSERT_EQ(map->progress.size(), 5u);
    EXPECT_TRUE(map->progress[0].Button->interactable());
    EXPECT_EQ(
        map->progress[0].Button->gameObject()->GetComponent<engine::Animator>()->CurrentStateName(),
        "Flash");
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_FALSE(map->progress[i].Button->interactable()) << i;
        for (const auto& cloud : map->progress[i].Clouds)
            EXPECT_TRUE(cloud->ActiveSelf()) << i;
    }
    // No frame runs after this click, so the checks below look at the load while it is still
    // pending and read its target name.
    map->progress[0].Button->onClick.Raise();
    ASSERT_TRUE(SceneTransition::instance);
    ASSERT_TRUE(SceneTransition::instance->loadingSceneOperation);
    EXPECT_EQ(SceneTransition::instance->loadingSceneOperation->SceneName(),
              "WaterColorSortPuzzleScene");
}

TEST_F(SceneBuildTest, EveryPlaceOpensForAPlayerWhoWonEveryGame) {
    // The wins are recorded before the map scene is loaded, so the map finds them when it is built
    // and started.
    for (const char* s : {"WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene",
                          "Match3Game_Level_4", "Match3Game_Level_5"})
        data->SavingScenes->Add(s);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MapScene"));
    Frames(2);
    auto* map = engine::FindObjectOfType<MapController>();
    ASSERT_NE(map, nullptr);
    for (const auto& place : map->progress)
        EXPECT_TRUE(place.Button->interactable());
    map->progress[4].Button->onClick.Raise();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Match3Game_Level_5");
}

TEST_F(SceneBuildTest, EveryDialogSceneNamesItsFiguresAndLeadsBackToTheMap) {
    for (const char* name : kDialogs) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(name)) << name;
        Frames(1);
        auto* dialog = engine::FindObjectOfType<HeroesDialog>();
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_EQ(dialog->nextSceneName, "MapScene");
        // Fatal because the loop below reads the lines through this pointer.
        ASSERT_NE(dialog->dialogData, nullptr);
        // Every speaking character has a figure on stage with a localised name.
        for (const CharacterDialog& line : dialog->dialogData->CharacterDialogs()) {
            bool found = false;
            for (const Hero& hero : dialog->heroList) {
                if (hero.Character == line.Character()) {
                    found = true;
                    EXPECT_TRUE(hero.Animator) << name;
                    // Searching backwards from position 0 can match only at the start, so this is
                    // a prefix test: a name such as "character_x" gives 0 and fails, meaning a key
                    // was left in place of the translated name.
                    EXPECT_EQ(hero.Name.rfind("character_", 0), std::string::npos) << hero.Name;
                }
            }
            EXPECT_TRUE(found) << name << ": " << CharacterName(line.Character());
        }
    }
}

}  // namespace
}  // namespace map_test
