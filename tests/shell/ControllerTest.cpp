// The game controller and the live game data: start-up from the stored record, the language
// tables, the game starters and what happens when the record cannot be read or written.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/File.h"
#include "engine/ui/Dropdown.h"
#include "io/FakeFileSystem.h"
#include "localization/Localization.h"
#include "popups/WinPopup.h"
#include "shell/GameData.h"
#include "shell/MainController.h"

namespace {

// Returns a copy, so the matchers below compare a plain vector that later changes to the list
// cannot touch.
std::vector<std::string> Items(const StringList& list) {
    return list.Items();
}

}  // namespace

TEST_F(ShellTest, FirstLaunchIsANewPlayerInTheFirstLanguageAndWritesNothing) {
    Launch();
    MainController* controller = MainController::Instance();
    GameData* data = GameData::Instance();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Money(), 0);
    EXPECT_EQ(data->LanguageIndex, 0);
    // The list has to exist even when there is no record, because callers dereference it without a
    // null check.
    EXPECT_EQ(data->SavingScenes->Count(), 0);
    EXPECT_EQ(controller->localization, controller->languages.at(0));
    EXPECT_EQ(controller->localization->name, "russian");
    EXPECT_FALSE(engine::File::Exists(SavePath())) << "starting must not write a record";
    EXPECT_EQ(ErrorsContaining(""), 0);
}

TEST_F(ShellTest, TheStoredRecordReachesGameDataAndSurvivesARelaunchUnchanged) {
    WriteRecord(120, 1, {"Match3Game_Level_4", "ArcanoidScene"});
    // Taken before the first launch, so the comparison at the end of each run covers the launch as
    // well as the relaunch. Index 1 is already what the dropdown's notification stores, so a save
    // during start-up must reproduce the same bytes.
    const std::string before = engine::File::ReadAll(SavePath());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first launch" : "relaunch");
        if (run == 0) {
            Launch();
        } else {
            // No record is written between the two runs: the second one reads whatever the first
            // left on disk.
            Relaunch();
        }
        GameData* data = GameData::Instance();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Money(), 120);
        EXPECT_EQ(data->LanguageIndex, 1);
        EXPECT_THAT(Items(*data->SavingScenes),
                    ::testing::ElementsAre("Match3Game_Level_4", "ArcanoidScene"));
        EXPECT_EQ(MainController::Instance()->localization->name, "tatar");
        EXPECT_EQ(engine::File::ReadAll(SavePath()), before);
    }
}

TEST_F(ShellTest, GameDataSharesTheLoadedListAndSaveHandsItOnWhole) {
    WriteRecord(7, 0, {"CatapultScene"});
    Launch();
    MainController* controller = MainController::Instance();
    GameData* data = GameData::Instance();
    // Compares the shared pointers, not the contents. Both sides must hold the same list, so that
    // a scene added through the game data is also in the controller's save data without being
    // copied there.
    EXPECT_EQ(data->SavingScenes, controller->saveData.SavingScenes);
    data->SavingScenes->Add("WaterColorSortPuzzleScene");
    // The record held 7, so the save must contain 7 + 1000 = 1007. The new balance is set only on
    // the game data, which shows that Save() picks up the live value.
    data->SetMoney(data->Money() + 1000);
    controller->Save();
    const SaveData stored = ReadRecord();
    EXPECT_EQ(stored.Money, 1007);
    EXPECT_THAT(Items(*stored.SavingScenes),
                ::testing::ElementsAre("CatapultScene", "WaterColorSortPuzzleScene"));
}

TEST_F(ShellTest, AnyNonZeroLanguageIndexSelectsTheSecondTable) {
    struct Case {
        int stored;
        const char* table;
        int dropdown;
        // The index expected in both the live data and the file once start-up is over. It differs
        // from the stored one for 2 and -3, which are both normalised to 1.
        int storedAfterStart;
    };
    // The language screen shows entry 1 for every non-zero index; moving the dropdown off
    // entry 0 runs its notification, which stores index 1.
    const Case cases[] = {
        {0, "russian", 0, 0}, {1, "tatar", 1, 1}, {2, "tatar", 1, 1}, {-3, "tatar", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored language index " + std::to_string(c.stored));
        WriteRecord(50, c.stored, {});
        // Each case gets its own start from its own record, so the language left by the previous
        // case cannot decide the result.
        Relaunch();
        EXPECT_EQ(MainController::Instance()->localization->name, c.table);
        auto* dropdown = engine::FindObjectOfType<engine::Dropdown>();
        ASSERT_NE(dropdown, nullptr);
        EXPECT_EQ(dropdown->value(), c.dropdown);
        EXPECT_EQ(GameData::Instance()->LanguageIndex, c.storedAfterStart);
        EXPECT_EQ(ReadRecord().LanguageIndex, c.storedAfterStart);
        // Start-up may rewrite the record to correct the index, and that rewrite must carry the
        // balance along.
        EXPECT_EQ(ReadRecord().Money, 50);
    }
}

TEST_F(ShellTest, ChoosingALanguageStoresItSavesAndRelabels) {
    Launch();
    auto* dropdown = engine::FindObjectOfType<engine::Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    int raised = 0;
    // Subscribed after the launch, so only the two changes made below are counted.
    MainController::Instance()->OnChangeLanguage.Add([&raised] { ++raised; });
    dropdown->SetValue(1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(GameData::Instance()->LanguageIndex, 1);
    EXPECT_EQ(MainController::Instance()->localization->name, "tatar");
    EXPECT_EQ(ReadRecord().LanguageIndex, 1);
    // Going back to entry 0 is a change like any other: it raises the event a second time and
    // overwrites the stored 1.
    dropdown->SetValue(0);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(ReadRecord().LanguageIndex, 0);
}

TEST(GameDataTest, AssigningMoneyRaisesTheEventWithTheNewBalanceEveryTime) {
    // These tests do not use the shell fixture, so they empty the world themselves, before and
    // after. A GameData left behind would be found by the next Instance() call.
    engine::World::Reset();
    auto* data = engine::GameObject::Create("Data")->AddComponent<GameData>();
    std::vector<int> seen;
    data->OnChangeCountMoney.Add([&seen](int money) { seen.push_back(money); });
    data->SetMoney(5);
    // Assigning the same balance again must still notify, which is why 5 is expected twice in the
    // list.
    data->SetMoney(5);
    data->SetMoney(0);
    EXPECT_THAT(seen, ::testing::ElementsAre(5, 5, 0));
    EXPECT_EQ(data->Money(), 0);
    engine::World::Reset();
}

TEST(GameDataTest, InstanceFindsTheLiveOneAndNeverCreatesOne) {
    engine::World::Reset();
    EXPECT_EQ(GameData::Instance(), nullptr);
    // Checked straight after the failed lookup: Instance() must return null without putting an
    // object into the world.
    EXPECT_EQ(engine::World::Get().ObjectCount(), 0u);
    auto* first = engine::GameObject::Create("First")->AddComponent<GameData>();
    EXPECT_EQ(GameData::Instance(), first);
    auto* second = engine::GameObject::Create("Second")->AddComponent<GameData>();
    EXPECT_EQ(GameData::Instance(), first) << "the cached one stays while it exists";
    // Destroyed at once rather than at the end of a frame, so the very next Instance() call has to
    // notice that its cached object is gone and search again, which finds the second one.
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(GameData::Instance(), second);
    engine::World::Reset();
}

TEST_F(ShellTest, TheGameStartersLoadTheirScenesDirectly) {
    const std::vector<std::string> games = {"MapScene",
                                            "Match3Game",
                                            "Match3Game_Level_2",
                                            "Match3Game_Level_3",
                                            "Match3Game_Level_4",
                                            "Match3Game_Level_5",
                                            "WaterColorSortPuzzleScene",
                                            "CatapultScene",
                                            "ArcanoidScene"};
    // Level 1 uses the name without a number, and levels 2 to 5 append theirs, as in
    // Match3Game_Level_2. Numbers outside 1 to 5 must load nothing.
    UseBuildList(games);
    Launch();
    struct Case {
        std::function<void(MainController&)> act;
        const char* expected;  // nullptr: nothing is loaded
    };
    const std::vector<std::pair<std::string, Case>> cases = {
        {"level 0", {[](MainController& c) { c.StartMatch3Game(0); }, nullptr}},
        {"level 1", {[](MainController& c) { c.StartMatch3Game(1); }, "Match3Game"}},
        {"level 2", {[](MainController& c) { c.StartMatch3Game(2); }, "Match3Game_Level_2"}},
        {"level 3", {[](MainController& c) { c.StartMatch3Game(3); }, "Match3Game_Level_3"}},
        {"level 4", {[](MainController& c) { c.StartMatch3Game(4); }, "Match3Game_Level_4"}},
        {"level 5", {[](MainController& c) { c.StartMatch3Game(5); }, "Match3Game_Level_5"}},
        {"level 6", {[](MainController& c) { c.StartMatch3Game(6); }, nullptr}},
        {"level -1", {[](MainController& c) { c.StartMatch3Game(-1); }, nullptr}},
    };
    for (const auto& [what, c] : cases) {
        SCOPED_TRACE(what);
        // Every case begins in a scene that no starter leads to. A load left over from the
        // previous case cannot pass for success, and where nothing is expected the active scene
        // must still be this one.
        engine::SceneManager::LoadSceneNow("CatapultScene");
        // Stopped on purpose: with the scale at 1, a starter that reset it would go unnoticed.
        engine::Time::SetTimeScale(0.0f);
        MainController* controller = MainController::Instance();
        ASSERT_NE(controller, nullptr) << "the controller survives every load";
        c.act(*controller);
        Frames(1);
        EXPECT_EQ(ActiveScene(), c.expected ? c.expected : "CatapultScene");
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "game starters leave the time scale alone";
    }
    EXPECT_EQ(ErrorsContaining(""), 0);
}

TEST_F(ShellTest, AgainReloadsTheActiveSceneAndExitGoesToTheMapBothWithTimeRunning) {
    UseBuildList({"MapScene", "CatapultScene"});
    Launch();
    int catapultLoads = 0;
    // The active scene's name is the same before and after a reload, so loads are counted instead:
    // one for the direct load below and a second for the reload.
    engine::SceneManager::sceneLoaded().Add([&](engine::Scene* scene, engine::LoadSceneMode) {
        if (scene->Name() == "CatapultScene")
            ++catapultLoads;
    });
    engine::SceneManager::LoadSceneNow("CatapultScene");
    engine::Time::SetTimeScale(0.0f);
    MainController::Instance()->OnAgainClickButton();
    // Checked before any frame runs, so the click itself must restart time, not the load that
    // follows.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(ActiveScene(), "CatapultScene");
    EXPECT_EQ(catapultLoads, 2);

    // The reload button has just set the scale to 1, so it is stopped again to test the exit
    // button separately.
    engine::Time::SetTimeScale(0.0f);
    MainController::Instance()->OnExitClickButton();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(ActiveScene(), "MapScene");
}

TEST_F(ShellTest, AFailedSaveIsLoggedKeepsThePreviousFileAndTheGameGoesOn) {
    WriteRecord(300, 0, {"CatapultScene"});
    const std::string before = engine::File::ReadAll(SavePath());
    // The disk is full for every write of the record.
    FailingFileSystem full(FileStep::Kind::Write, ENOSPC, "/Save.dat.tmp");
    Launch();
    auto* dropdown = engine::FindObjectOfType<engine::Dropdown>();
    dropdown->SetValue(1);
    // The stored index is 0, so start-up does not move the dropdown, and this one change accounts
    // for the single error.
    EXPECT_EQ(ErrorsContaining("could not be saved"), 1);
    EXPECT_EQ(engine::File::ReadAll(SavePath()), before);
    // The choice stays in force for the running game although the file still holds the old
    // language.
    EXPECT_EQ(GameData::Instance()->LanguageIndex, 1);
    EXPECT_EQ(MainController::Instance()->localization->name, "tatar");
    Frames(3);
    EXPECT_EQ(ActiveScene(), "ChangeLanguage");
}

TEST_F(ShellTest, AnUnreadableRecordIsMovedAsideAndTheGameStartsAsNew) {
    {
        // Each stream is a temporary that is closed at the end of its statement, so both files are
        // complete before the launch.
        std::ofstream(SavePath(), std::ios::binary) << "not a saved game";
        // Occupies the plain backup name, so the newly damaged file must get a different one and
        // must not overwrite this copy.
        std::ofstream(SavePath() + ".unreadable", std::ios::binary) << "an older damaged one";
    }
    Launch();
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Money(), 0);
    EXPECT_EQ(data->LanguageIndex, 0);
    EXPECT_EQ(data->SavingScenes->Count(), 0);
    EXPECT_FALSE(engine::File::Exists(SavePath()));
    EXPECT_EQ(engine::File::ReadAll(SavePath() + ".unreadable"), "an older damaged one");
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
        const std::string name = entry.path().filename().string();
        // The rest of the backup name is not fixed, so the file is found by its prefix. The final
        // dot in the prefix keeps the older "Save.dat.unreadable" from matching.
        if (name.rfind("Save.dat.unreadable.", 0) == 0)
            kept = engine::File::ReadAll(entry.path().string()) == "not a saved game";
    }
    EXPECT_TRUE(kept) << "the damaged file is kept beside the earlier copy";
    EXPECT_GE(ErrorsContaining("Save.dat"), 1);

    // The next save starts a good file again.
    MainController::Instance()->SelectLocalization(0);
    EXPECT_EQ(ReadRecord().Money, 0);
}

TEST_F(ShellTest, ASecondControllerHandsItsLoadedCopyOnAndRemovesItself) {
    WriteRecord(100, 0, {"CatapultScene"});
    UseBuildList({"MapScene"});
    engine::SceneManager::AddToBuild("SceneWithAnotherController", [](engine::Scene&) {
        auto* again = engine::GameObject::Create("MainController")->AddComponent<MainController>();
        again->languages = Localization::Languages();
    });
    Launch();
    MainController* first = MainController::Instance();
    GameData* data = GameData::Instance();
    ASSERT_NE(first, nullptr);
    // Kept so that the later check can ask whether the controller is alive without touching a
    // pointer to an object that might be gone.
    const engine::ObjectId firstId = first->GetInstanceId();
    // Unsaved changes of the live data: the second controller's copy of the record replaces them.
    data->SetMoney(900);
    // An empty list and a balance of 900 both differ from the record's CatapultScene and 100, so
    // the later checks can tell which copy won.
    data->SavingScenes = std::make_shared<StringList>();
    std::vector<int> balances;
    // Added after the balance was set to 900, so the only value expected is the 100 handed on by
    // the second controller, and exactly once.
    data->OnChangeCountMoney.Add([&balances](int money) { balances.push_back(money); });
    int loadsSeen = 0;
    engine::SceneManager::sceneLoaded().Add(
        [&loadsSeen](engine::Scene*, engine::LoadSceneMode) { ++loadsSeen; });

    engine::SceneManager::LoadScene("SceneWithAnotherController");
    Frames(1);
    ASSERT_EQ(ActiveScene(), "SceneWithAnotherController");
    // The first frame makes the new scene active; this one gives the second controller time to
    // remove itself before the objects are counted.
    Frames(1);
    EXPECT_EQ(MainController::Instance(), first);
    EXPECT_TRUE(engine::Object::IsAlive(firstId));
    EXPECT_EQ(engine::FindObjectsOfType<MainController>().size(), 1u)
        << "the second controller removed its own object";
    EXPECT_EQ(GameData::Instance(), data);
    EXPECT_THAT(balances, ::testing::ElementsAre(100));
    EXPECT_THAT(Items(*data->SavingScenes), ::testing::ElementsAre("CatapultScene"));
    EXPECT_EQ(loadsSeen, 1);

    // Only the first controller listens to loads: one subscription of the next action remains.
    engine::SceneManager::LoadScene("MapScene");
    Frames(1);
    EXPECT_EQ(first->winPopup->OnClickNextLevel.Count(), 1u);
}
