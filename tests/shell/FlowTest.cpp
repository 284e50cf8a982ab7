// Saves of every progress open on the map what they always opened and are stored as they always
// were, and every game's end goes through the one win and loss of the controller.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "map/MapController.h"
#include "popups/LossPopup.h"
#include "popups/WinPopup.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

// The scenes a player records, in the only order the map lets them be won, and the map's
// places in the order they open.
const char* const kRecorded[] = {"WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene",
                                 "Match3Game_Level_4", "Match3Game_Level_5"};
const char* const kPlaces[] = {"ColorRiver", "Workshop", "Orchard", "StoneMeadow", "Castle"};

// "Save.dat" of 5000 coins, the second language and every place completed, as the game has
// always written it.
const char* const kFullRecord =
    "0001000000ffffffff01000000000000000c0200000042546f7672656c54616c65732c2056657273696f6e3d"
    "312e302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d6e756c"
    "6c050100000008536176654461746103000000054d6f6e65790d4c616e6775616765496e6465780c53617669"
    "6e675363656e657300000308087f53797374656d2e436f6c6c656374696f6e732e47656e657269632e4c6973"
    "7460315b5b53797374656d2e537472696e672c206d73636f726c69622c2056657273696f6e3d342e302e302e"
    "302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d623737613563353631"
    "393334653038395d5d020000008813000001000000090300000004030000007f53797374656d2e436f6c6c65"
    "6374696f6e732e47656e657269632e4c69737460315b5b53797374656d2e537472696e672c206d73636f726c"
    "69622c2056657273696f6e3d342e302e302e302c2043756c747572653d6e65757472616c2c205075626c6963"
    "4b6579546f6b656e3d623737613563353631393334653038395d5d03000000065f6974656d73055f73697a65"
    "085f76657273696f6e0600000808090400000005000000050000001104000000080000000605000000195761"
    "746572436f6c6f72536f727450757a7a6c655363656e6506060000000d4361746170756c745363656e650607"
    "0000000d417263616e6f69645363656e650608000000124d617463683347616d655f4c6576656c5f34060900"
    "0000124d617463683347616d655f4c6576656c5f350d030b";

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FlowTest : public ShellTest {
  protected:
    static engine::GameObject* Named(const std::string& name) {
        engine::GameObject* go = engine::FindGameObject(name);
        EXPECT_NE(go, nullptr) << name;
        return go;
    }
    /// The map as a save with the first `progress` recorded scenes opens it.
    void OpenMapAt(int progress) {
        WriteRecord(
            1000 * progress, 0,
            std::vector<std::string>(std::begin(kRecorded), std::begin(kRecorded) + progress));
        Relaunch();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(SceneNames::MAP));
        Frames(1);
    }
    /// Plays the end of a won game in `scene` as the games do, with time stopped as they stop it.
    void WinIn(const char* scene, int coins) {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        Frames(1);
        MainController::RecordWin(coins);
    }
};

TEST_F(FlowTest, EverySavedProgressOpensThePlacesItAlwaysOpened) {
    ASSERT_EQ(SceneNames::PlaceCount(), static_cast<int>(std::size(kPlaces)));
    for (int progress = 0; progress <= static_cast<int>(std::size(kRecorded)); ++progress) {
        SCOPED_TRACE("progress " + std::to_string(progress));
        OpenMapAt(progress);
        const MapController* map = engine::FindObjectOfType<MapController>();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->progress.size(), std::size(kPlaces));
        for (int place = 0; place < static_cast<int>(std::size(kPlaces)); ++place) {
            SCOPED_TRACE(kPlaces[place]);
            const MapController::ProgressLevel& level = map->progress[static_cast<size_t>(place)];
            engine::GameObject* go = level.Button->gameObject();
            EXPECT_EQ(go->Name(), kPlaces[place]);
            EXPECT_EQ(level.Button->IsInteractable(), place <= progress);
            const auto* flash = go->GetComponent<engine::Animator>();
            EXPECT_EQ(flash->IsTriggerSet("Flash") || flash->CurrentStateName() == "Flash",
                      place == progress);
            for (const auto& cloud : level.Clouds)
                EXPECT_EQ(cloud->ActiveSelf(), place > progress);
        }
    }
}

TEST_F(FlowTest, EachPlaceOpensItsSceneAndWinningEveryOneWritesTheRecordAsBefore) {
    // Which scene each place leads to, in opening order: the first match-3 place starts at
    // level 1, the last one at level 5.
    const char* const opens[] = {"WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene",
                                 "Match3Game", "Match3Game_Level_5"};
    for (int place = 0; place < static_cast<int>(std::size(kPlaces)); ++place) {
        SCOPED_TRACE(kPlaces[place]);
        OpenMapAt(5);
        Named(kPlaces[place])->GetComponent<engine::Button>()->onClick.Raise();
        Seconds(1.5f);
        EXPECT_EQ(ActiveScene(), opens[place]);
    }

    WriteRecord(0, 1, {});
    Relaunch();
    // Levels 1 to 3 pay but open nothing; a second win of a place records nothing more.
    const struct {
        const char* scene;
        int coins;
    } wins[] = {{"WaterColorSortPuzzleScene", 300},
                {"CatapultScene", 3000},
                {"WaterColorSortPuzzleScene", 300},
                {"ArcanoidScene", 1000},
                {"Match3Game", 100},
                {"Match3Game_Level_3", 100},
                {"Match3Game_Level_4", 100},
                {"Match3Game_Level_5", 100}};
    for (const auto& win : wins)
        WinIn(win.scene, win.coins);
    EXPECT_EQ(GameData::Instance()->Money(), 5000);
    EXPECT_EQ(Hex(FileBytes(SavePath())), kFullRecord);
}

TEST_F(FlowTest, AWinAndALossEndInTheirPopupsWithWhatWasPaid) {
    Launch();
    WinIn("CatapultScene", 2000);
    auto* win = dynamic_cast<WinPopup*>(MainController::Instance()->winPopup.Get());
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->IsShown());
    EXPECT_EQ(win->scoreText->text(), "2000");
    EXPECT_EQ(ReadRecord().Money, 2000);
    win->Hide();

    // The catch game's loss pays nothing and leaves the record alone; a match-3 loss pays.
    std::filesystem::remove(SavePath());
    MainController::RecordLoss(4);
    auto* loss = dynamic_cast<LossPopup*>(MainController::Instance()->lossPopup.Get());
    ASSERT_NE(loss, nullptr);
    EXPECT_TRUE(loss->IsShown());
    EXPECT_EQ(loss->scoreText->text(), "4");
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    MainController::RecordLoss(120, 120);
    EXPECT_EQ(GameData::Instance()->Money(), 2120);
    EXPECT_EQ(ReadRecord().Money, 2120);
    EXPECT_EQ(ReadRecord().SavingScenes->Items(), std::vector<std::string>{"CatapultScene"});
}

}  // namespace
