/*
 * Checks how the map opens its places from the recorded progress and how clicks on it lead to
 * other scenes. MakeMap records the completed scenes, builds the places with buttons and clouds,
 * and runs one frame so the map can apply the progress. The scene builders only note their names
 * in `loaded`, which lets a test see what was really loaded. Match-3 clicks load a scene directly,
 * while place clicks go through the animated transition.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "map/MapController.h"
#include "shell/SceneTransition.h"

namespace map_test {
namespace {

using engine::GameObject;

constexpr int kPlaces = 5;

class MapTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::vector<std::pair<std::string, engine::SceneManager::Builder>> build;
        // These are the only scenes that can be loaded here; a name left out of the list stands
        // for a scene the game does not have. The lambda may keep the plain pointer because string
        // literals live as long as the program.
        for (const char* name : {"MapScene", "Match3Game", "Match3Game_Level_5", "CatapultScene",
                                 "WaterColorSortPuzzleScene"})
            build.push_back({name, [this, name](engine::Scene&) { loaded.push_back(name); }});
        engine::SceneManager::SetBuildList(build);
    }

    /// The map with `completed` scenes recorded before its first frame.
    MapController* MakeMap(int completed) {
        // Progress has to be recorded before the frame at the end of this method, in which the map
        // reads it. Passing 0 adds nothing, so a test can build several maps without changing the
        // saved progress.
        for (int i = 0; i < completed; ++i)
            data->SavingScenes->Add("Scene" + std::to_string(i));
        GameObject* root = GameObject::Create("Map");
        auto* map = root->AddComponent<MapController>();
        for (int i = 0; i < kPlaces; ++i) {
            GameObject* place = GameObject::Create("Place" + std::to_string(i), root);
            MapController::ProgressLevel level;
            level.Button = place->AddComponent<engine::Button>();
            place->AddComponent<engine::Animator>();
            // Locked in the scene as drawn, so that opening is the map's doing.
            level.Button->SetInteractable(i % 2 == 0);
            // Even places start open and clear, odd ones locked and clouded. Whatever the
            // progress, some places therefore start out wrong, and the map has to lock as well as
            // open.
            for (int c = 0; c < 2; ++c) {
                GameObject* cloud = GameObject::Create("Cloud", root);
                cloud->SetActive(i % 2 == 1);
                level.Clouds.push_back(cloud);
            }
            map->progress.push_back(level);
        }
        Frames(1);
        return map;
    }

    static bool Flashes(const MapController::ProgressLevel& p) {
        return p.Button->gameObject()->GetComponent<engine::Animator>()->IsTriggerSet("Flash");
    }
    // True only if all clouds are active. This is not the opposite of Clear: a place with one
    // cloud on and one off is neither, so a half-finished change fails both checks.
    static bool Covered(const MapController::ProgressLevel& p) {
        for (const auto& c : p.Clouds) {
            if (!c->ActiveSelf())
                return false;
        }
        return true;
    }
    static bool Clear(const MapController::ProgressLevel& p) {
        for (const auto& c : p.Clouds) {
            if (c->ActiveSelf())
                return false;
        }
        return true;
    }

    std::vector<std::string> loaded;
};

struct ProgressCase {
    const char* name;
    int completed;
    int flashing;     // -1: none
    // Index of the first place that stays locked; the places before it are open.
    int firstLocked;  // kPlaces: none
};

class MapProgressTest : public MapTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(MapProgressTest, PlacesOpenUpToTheNextOneWhichFlashes) {
    const ProgressCase& c = GetParam();
    MapController* map = MakeMap(c.completed);
    for (int i = 0; i < kPlaces; ++i) {
        const auto& place = map->progress[static_cast<std::size_t>(i)];
        const bool open = i < c.firstLocked;
        EXPECT_EQ(place.Button->interactable(), open) << "place " << i;
        // Open places need all their clouds gone and locked ones all of them present, so the
        // helper is chosen by the expected state.
        EXPECT_EQ(open ? Clear(place) : Covered(place), true) << "clouds of place " << i;
        EXPECT_EQ(Flashes(place), i == c.flashing) << "flash of place " << i;
    }
}

// With two scenes done, places 0 to 2 are open, place 2 flashes as the next to play, and place 3
// is the first locked. Once the count reaches kPlaces there is no next place, so nothing flashes,
// and a count beyond that must not index past the list.
INSTANTIATE_TEST_SUITE_P(
    Progress, MapProgressTest,
    ::testing::Values(ProgressCase{"NewPlayer", 0, 0, 1}, ProgressCase{"TwoDone", 2, 2, 3},
                      ProgressCase{"AllButLast", kPlaces - 1, kPlaces - 1, kPlaces},
                      ProgressCase{"AllDone", kPlaces, -1, kPlaces},
                      ProgressCase{"MoreThanPlaces", kPlaces + 2, -1, kPlaces}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, GameStartersLoadDirectlyAndAnUnknownLevelLoadsNothing) {
    MapController* map = MakeMap(0);
    // 6 and 0 lie just outside the levels 1 to 5, and neither may load a scene.
    map->OnMatch3Click(6);
    map->OnMatch3Click(0);
    Frames(1);
    EXPECT_TRUE(loaded.empty());

    struct Case {
        void (*click)(MapController*);
        const char* scene;
    };
    const Case cases[] = {
        {[](MapController* m) { m->OnMatch3Click(1); }, "Match3Game"},
        {[](MapController* m) { m->OnMatch3Click(5); }, "Match3Game_Level_5"},
    };
    // Clearing the list and building a new map keeps the result of one case from counting in the
    // next.
    for (const Case& c : cases) {
        loaded.clear();
        map = MakeMap(0);
        c.click(map);
        Frames(1);
        EXPECT_EQ(loaded, std::vector<std::string>{c.scene});
    }
}

TEST_F(MapTest, PlaceClickStartsTheAnimatedSwitchAndPlaysTheButtonSound) {
    backend->audio.SetClipLength("sound/tap.wav", 0.2f);
    GameObject* curtain = GameObject::Create("Transition");
    curtain->AddComponent<engine::Animator>();
    auto* transition = curtain->AddComponent<SceneTransition>();
    MapController* map = MakeMap(1);
    map->buttonSound = engine::AudioClip::Load("sound/tap.wav");

    map->OnPlaceClick("CatapultScene");
    // The operation exists right after the click, but its scene is held back until the curtain's
    // closing animation ends.
    ASSERT_TRUE(transition->loadingSceneOperation);
    EXPECT_EQ(transition->loadingSceneOperation->SceneName(), "CatapultScene");
    const auto effects = backend->audio.PlaysOn(sound->_effectsSource->Channel());
    ASSERT_EQ(effects.size(), 1u);
    // The clip goes by its file name, without folder or extension.
    EXPECT_EQ(effects[0].clip, "tap");
    Frames(3);
    EXPECT_TRUE(loaded.empty()) << "the map stays until the closing animation has ended";
}

TEST_F(MapTest, APlaceWhoseSceneIsNotInTheGameLogsItAndLeavesTheMapUsable) {
    GameObject* curtain = GameObject::Create("Transition");
    auto* curtainAnimator = curtain->AddComponent<engine::Animator>();
    auto* transition = curtain->AddComponent<SceneTransition>();
    MapController* map = MakeMap(0);
    backend->audio.SetClipLength("sound/tap.wav", 0.2f);
    map->buttonSound = engine::AudioClip::Load("sound/tap.wav");
    // The click is still answered with the button sound, but the missing scene must be noticed
    // before the curtain starts to close; a closed curtain with nothing to load would leave the
    // player stuck.
    map->OnPlaceClick("NoSuchScene");
    Frames(1);
    EXPECT_TRUE(engine::Log::ContainsError("NoSuchScene"));
    EXPECT_FALSE(curtainAnimator->IsTriggerSet("sceneClosing")) << "the curtain stays open";
    EXPECT_FALSE(transition->loadingSceneOperation);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(backend->audio.PlaysOn(sound->_effectsSource->Channel()).size(), 1u);
}

TEST_F(MapTest, ClicksAreIgnoredWhileTheSettingsAreOpen) {
    MapController* map = MakeMap(0);
    // The pause must stop both kinds of click, and the sound with them.
    controller->IsPause = true;
    map->OnMatch3Click(1);
    map->OnPlaceClick("CatapultScene");
    Frames(1);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(backend->audio.PlaysOn(sound->_effectsSource->Channel()).empty());

    controller->IsPause = false;
    // The same click works once the pause ends, which shows that the pause alone held it back.
    // Only one scene is loaded, so the earlier clicks were dropped and not queued.
    map->OnMatch3Click(1);
    Frames(1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Match3Game"});
}

}  // namespace
}  // namespace map_test
