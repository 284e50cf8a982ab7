// The match-3 level scenes in the game's build list, with the persistent controller: the task
// panel that starts the level, the controller's hooks (results, help pages, the next scene),
// the scene's own retry and exit, and the builder's choice of configuration.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3view/Gamefield.h"
#include "m3view/GamefieldBuilder.h"
#include "m3view/TargetsUI.h"
#include "m3view/TaskPanel.h"
#include "popups/GlyphLocalization.h"
#include "popups/HelpPopup.h"
#include "popups/LossPopup.h"
#include "popups/WinPopup.h"
#include "scenes/GameScenes.h"
#include "scenes/MapScene.h"
#include "scenes/Match3Scenes.h"
#include "scenes/StartScenes.h"
#include "shell/GameData.h"
#include "shell/HelpPopupConfig.h"
#include "shell/MainController.h"
#include "shell/NextLoadingScene.h"
#include "shell/SceneTransition.h"
#include "shell/save/BinarySaveSystem.h"
#include "sound/SoundManager.h"
#include "support/GameSceneWorld.h"

namespace m3viewtest {
namespace {

namespace Game = Tovrel::VantleMatch3Game;

// Every test starts the game afresh from the first scene of the build list, whose loading must
// leave a MainController instance. That controller then stays while Load swaps scenes under it, so
// tests can watch it hook and unhook one level after another.
class LevelSceneTest : public ::testing::Test {
  protected:
    // Order counts here: the world and its data folder come first, then the backend, then the
    // registered scenes, and the controller is fetched only after the first scene has run a frame.
    // A failed ASSERT in SetUp makes gtest skip the test body, while TearDown still runs.
    void SetUp() override {
        dataDir = BeginGameSceneWorld("m3view");
        backend.emplace();
        RegisterGameScenes();
        ASSERT_TRUE(
            engine::SceneManager::LoadSceneNow(engine::SceneManager::SceneNameByBuildIndex(0)));
        Frames(1);
        controller = MainController::Instance();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override { EndGameSceneWorld(backend, dataDir); }

    // LoadScene only asks for the scene, so frames must run before the new one is active. An
    // ASSERT that fails here leaves just this helper: the test is marked failed, but its next
    // lines still run.
    void Load(const std::string& name) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        Frames(2);
        ASSERT_EQ(Active(), name);
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene()->Name(); }
    static void Frames(int n) { engine::NullBackend::RunFrames(n); }
    static void Seconds(float s) { engine::NullBackend::RunSeconds(s); }
    /// The button's own action, whatever covers it (the task panel covers the corner buttons).
    static void Click(const std::string& name) {
        engine::GameObject* go = engine::FindGameObject(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_NE(go->GetComponent<engine::Button>(), nullptr) << name;
        go->GetComponent<engine::Button>()->onClick.Raise();
    }
    static Game::Gamefield* Field() { return engine::FindObjectOfType<Game::Gamefield>(); }
    static GameData* Data() { return GameData::Instance(); }
    // The record grows for the whole test and the newest clip is last. A test that cares about one
    // action remembers the size beforehand and looks only at what came after.
    std::vector<std::string> EffectClips() const {
        std::vector<std::string> out;
        for (const auto& play :
             backend->audio.PlaysOn(SoundManager::Instance()->_effectsSource->Channel()))
            out.push_back(play.clip);
        return out;
    }
    // The first configuration naming the scene wins. The result is a reference, so the answer for
    // a scene without pages is a static empty list that outlives the call.
    static const std::vector<Information>& PagesOf(const std::string& scene) {
        for (const HelpPopupConfig* config : HelpPopupConfig::LoadAll()) {
            if (config->NameScene() == scene)
                return config->HelpInformation();
        }
        static const std::vector<Information> none;
        return none;
    }
    // Passing both end iterators makes lists of different length unequal instead of reading past
    // the shorter one. Pages count as the same when sprite and title key agree.
    static bool SamePages(const std::vector<Information>& a, const std::vector<Information>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Information& x, const Information& y) {
                              return x.sprite == y.sprite && x.titleKey == y.titleKey;
                          });
    }

    std::string dataDir;
    std::optional<engine::NullBackend> backend;
    MainController* controller = nullptr;
};

// The test goes through three stages: the board behind the task panel, the moment the OK button is
// tapped, and the end of the first fill. What is gathered in the first stage (layout and cells) is
// compared again in the later ones.
TEST_F(LevelSceneTest, TaskPanelShowsTheTaskAndItsButtonStartsTheLevel) {
    controller->StartMatch3Game(1);
    Frames(2);
    ASSERT_EQ(Active(), "Match3Game");
    auto* builder = engine::FindObjectOfType<Game::GamefieldBuilder>();
    auto* task = engine::FindObjectOfType<TaskPanel>();
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(builder->Config());
    EXPECT_EQ(builder->Config()->startTextKey, "match3_task_level_1");
    EXPECT_EQ(task->text->LocalizationKey, "match3_task_level_1");
    const engine::Label* label = task->text->gameObject()->GetComponent<engine::Label>();
    // The expected text is asked from the controller's localization instead of being written out,
    // so the check does not depend on the language in use.
    EXPECT_EQ(label->text(), controller->localization->GetLocalization("match3_task_level_1"));
    // Behind the task the board stands as the level will start, and nothing of it plays.
    Game::Gamefield* field = Field();
    ASSERT_EQ(field->gamefieldCells.size(), 64u);
    // The layout is asked from the builder's own generator, configuration and supertiles. It
    // serves twice: the pictures must show its sprites now, and the cells must hold its kinds
    // after the fill, so looking ahead must not change what the level will get.
    const std::vector<Tovrel::VantleM3::Models::GamefieldElement*> layout =
        Game::Match3GamefieldModel::StartLayoutAhead(*builder->generator, *builder->Config(),
                                                     builder->supertiles);
    // These are Refs and not plain pointers: a Ref turns empty when its object is destroyed, so
    // cells that were thrown away and rebuilt on the tap could not pass for the old ones.
    std::vector<engine::Ref<engine::GameObject>> cellsAhead;
    for (std::size_t i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* cell = field->gamefieldCells[i]->gameObject();
        cellsAhead.emplace_back(cell);
        EXPECT_TRUE(cell->GetComponent<engine::SpriteRenderer>()->IsActiveAndEnabled());
        ASSERT_NE(layout[i], nullptr) << "the first level lays out every cell";
        engine::GameObject* piece = engine::FindGameObject("AheadPiece_" + std::to_string(i));
        ASSERT_NE(piece, nullptr);
        const auto* drawn = piece->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->IsActiveAndEnabled());
        EXPECT_EQ(drawn->sprite(),
                  layout[i]->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite());
        EXPECT_EQ(piece->Position(), cell->Position());
        EXPECT_EQ(piece->LocalScale().x, 1.0f);
    }
    Seconds(3.0f);
    // There is no model until the task is confirmed. Moves, score, sounds and sequence are checked
    // along with it because a level that started too early would show in at least one of them.
    EXPECT_FALSE(builder->GamefieldModel());
    EXPECT_FALSE(field->sequence.IsActive());
    EXPECT_EQ(field->moves, Game::Gamefield::kStartMoves);
    EXPECT_EQ(field->score, 0);
    EXPECT_EQ(field->movesCount->text(), "20");
    EXPECT_TRUE(EffectClips().empty()) << "no match, no landing before the task is read";
    EXPECT_TRUE(engine::Tweens::AutoPlays(field->gameObject()));
    // A tap on the board meets the task's veil, and a cell tapped anyway plays nothing.
    EXPECT_TRUE(engine::ScriptedPointer::TapOn(field->gamefieldCells[0]->gameObject()));
    // Calling the handler directly gets past the veil, so this checks the field itself: with no
    // level started it must ignore the cell.
    field->GamefieldCell_OnClick(field->gamefieldCells[0].Get());
    EXPECT_FALSE(field->sequence.IsActive());
    EXPECT_TRUE(EffectClips().empty());

    ASSERT_TRUE(engine::ScriptedPointer::TapOn("TaskOkButton"));
    EXPECT_FALSE(task->gameObject()->ActiveSelf());
    // The whole record since the start of the test is compared, so the button's tap is the first
    // effect heard and no landing has sounded yet.
    EXPECT_EQ(EffectClips(), std::vector<std::string>{"tap"});
    ASSERT_EQ(field->gamefieldCells.size(), 64u);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(field->gamefieldCells[i]->gameObject(), cellsAhead[i].Get()) << "the same cells";
    Frames(1);
    EXPECT_EQ(engine::FindGameObject("AheadPiece_0"), nullptr) << "the pictures gave way";
    // From now on the field's pieces wait for its queue; the persistent UI does not.
    EXPECT_FALSE(engine::Tweens::AutoPlays(field->gameObject()));
    EXPECT_TRUE(engine::Tweens::AutoPlays(controller->helpButton.Get()));
    EXPECT_TRUE(engine::Tweens::DefaultAutoPlay());
    EXPECT_EQ(field->moves, 20);
    EXPECT_EQ(field->_targets.size(), builder->Config()->targets.size());
    // The loop stops as soon as the fill is over. The limit of 30 passes keeps a sequence that
    // never ends from hanging the test; the check after the loop then reports it.
    for (int second = 0; second < 30 && field->sequence.IsActive(); ++second)
        Seconds(1.0f);
    EXPECT_FALSE(field->sequence.IsActive());
    // Every cell holds a drawn element of the level's kinds, the one shown ahead (the first
    // level's layouts hold no match).
    for (std::size_t i = 0; i < 64; ++i) {
        const auto& cell = field->gamefieldCells[i];
        ASSERT_NE(cell->Element(), nullptr);
        EXPECT_NE(cell->Element()->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr);
        EXPECT_EQ(cell->Element()->elementType, layout[i]->elementType) << i;
    }
}

TEST_F(LevelSceneTest, EveryLevelNamesItsNextSceneAndHasStartConfigurations) {
    const std::pair<const char*, const char*> levels[] = {
        {"Match3Game", "Match3Game_Level_2"},         {"Match3Game_Level_2", "Match3Game_Level_3"},
        {"Match3Game_Level_3", "Match3Game_Level_4"}, {"Match3Game_Level_4", "Match3CutScene"},
        {"Match3Game_Level_5", "FinalCutScene"},
    };
    // All levels are loaded under the same controller, so each pass also proves that the next
    // scene's name and the field were replaced and not kept from the level before.
    for (const auto& [scene, next] : levels) {
        SCOPED_TRACE(scene);
        Load(scene);
        ASSERT_TRUE(controller->nextLoadingScene);
        EXPECT_EQ(controller->nextLoadingScene->NameNextScene(), next);
        auto* builder = engine::FindObjectOfType<Game::GamefieldBuilder>();
        ASSERT_NE(builder, nullptr);
        EXPECT_FALSE(builder->startConfig.empty());
        EXPECT_EQ(controller->match3Gamefield.Get(), Field());
    }
}

TEST_F(LevelSceneTest, WinsPayTheScoreAndRecordOnlyTheLastTwoLevels) {
    struct Case {
        const char* scene;
        bool recorded;
    };
    const Case cases[] = {{"Match3Game", false},
                          {"Match3Game_Level_3", false},
                          {"Match3Game_Level_4", true},
                          {"Match3Game_Level_5", true}};
    // Money carries over from case to case, since loading a scene does not reset the game data.
    // Each case adds 500 + 250 = 750, so the expected sums are 750, 1500, 2250 and 3000.
    int expectedMoney = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        Game::Gamefield* field = Field();
        // Exactly one subscriber is required: with two, a single win of 500 would pay 1000.
        ASSERT_EQ(field->Win.Count(), 1u);
        const std::size_t effectsBefore = EffectClips().size();
        // Winning the same level twice pays twice and records it once.
        field->Win.Raise(500);
        field->Win.Raise(250);
        expectedMoney += 750;
        EXPECT_EQ(Data()->Money(), expectedMoney);
        EXPECT_EQ(Data()->SavingScenes->Contains(c.scene), c.recorded);
        // Counting finds what Contains cannot: a scene name added a second time by the second win.
        EXPECT_EQ(std::count(Data()->SavingScenes->begin(), Data()->SavingScenes->end(), c.scene),
                  c.recorded ? 1 : 0);
        const std::vector<std::string> effects = EffectClips();
        // Only clips played since this case began are counted, because the record still holds
        // those of earlier cases. Two wins were raised, so "win" must have sounded twice.
        EXPECT_EQ(
            std::count(effects.begin() + static_cast<long>(effectsBefore), effects.end(), "win"),
            2);
        // The popup shows the score of the latest win, 250, and not the 750 earned in this case or
        // the total money.
        EXPECT_EQ(dynamic_cast<WinPopup&>(*controller->winPopup).scoreText->text(), "250");
        // A new save system reads the data back, which shows that the win was stored and not
        // merely changed in memory.
        const SaveData saved = BinarySaveSystem().Load();
        EXPECT_EQ(saved.Money, expectedMoney);
        EXPECT_EQ(saved.SavingScenes->Contains(c.scene), c.recorded);
        // The popup belongs to the controller and survives the scene change, so it is closed
        // before the next level is loaded.
        controller->winPopup->Hide();
    }
}

TEST_F(LevelSceneTest, ALossPaysTheScoreAndShowsTheLossPopupWithTheCoinsHeard) {
    Load("Match3Game_Level_2");
    // Starting from a sum other than zero tells adding from overwriting: 30 + 120 must give 150,
    // both in memory and in the save read back below.
    Data()->SetMoney(30);
    const std::size_t effectsBefore = EffectClips().size();
    Field()->Loss.Raise(120);
    EXPECT_EQ(Data()->Money(), 150);
    EXPECT_EQ(BinarySaveSystem().Load().Money, 150);
    EXPECT_EQ(dynamic_cast<LossPopup&>(*controller->lossPopup).scoreText->text(), "120");
    EXPECT_TRUE(controller->lossPopup->gameObject()->ActiveInHierarchy());
    ASSERT_EQ(EffectClips().size(), effectsBefore + 1);
    EXPECT_EQ(EffectClips().back(), "coin");
    EXPECT_TRUE(Data()->SavingScenes->Items().empty());
}

TEST_F(LevelSceneTest, FieldSoundRequestsPlayOnTheEffectsChannel) {
    Load("Match3Game");
    // The field does not play sounds itself; it raises PlaySound with a clip and the hook does the
    // rest. Raising the event by hand tests that link without having to play a match.
    engine::AudioClip* pop = Field()->destroedElementSound;
    ASSERT_NE(pop, nullptr);
    Field()->PlaySound.Raise(pop);
    EXPECT_EQ(EffectClips().back(), "match_pop");
}

// Measured levels of a sound file (dBFS): the loudest sample and the average power.
struct Loudness {
    float peak = 0.0f;
    float rms = 0.0f;
    // Must be checked before the levels are used. On this scale 0 is full volume and quieter
    // sounds are negative, so the default zeros of a failed measurement would look like a very
    // loud file.
    bool read = false;
};

// Lets sox decode the file without writing any output (-n) and picks two lines out of its
// statistics. These go to the error stream, which popen does not capture, hence the redirection. A
// pipe that cannot be opened gives a result with read still false.
Loudness Measure(const std::string& path) {
    Loudness out;
    const std::string command = "sox '" + path + "' -n stats 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char line[256];
    int found = 0;
    while (fgets(line, sizeof line, pipe) != nullptr) {
        float value = 0.0f;
        // A space in the pattern matches any run of blanks, so column padding does not matter, and
        // only the first number on the line is taken. A line "Pk lev dB     -3.10" gives -3.1;
        // other lines fail on the leading words and are passed over.
        if (std::sscanf(line, "Pk lev dB %f", &value) == 1) {
            out.peak = value;
            ++found;
        } else if (std::sscanf(line, "RMS lev dB %f", &value) == 1) {
            out.rms = value;
            ++found;
        }
    }
    // pclose stands first so that the pipe is closed and the command waited for in every case. A
    // command that fails or is not installed ends with a nonzero status, and found == 2 demands
    // that both levels were seen.
    out.read = pclose(pipe) == 0 && found == 2;
    return out;
}

// Leaves the first level with its opening fill finished and ready for input. It returns void
// because gtest's ASSERT macros need that; a failure in here ends this function but not the test
// that called it.
void StartFirstLevel(MainController* controller) {
    controller->StartMatch3Game(1);
    engine::NullBackend::RunFrames(2);
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("TaskOkButton"));
    Game::Gamefield* field = engine::FindObjectOfType<Game::Gamefield>();
    ASSERT_NE(field, nullptr);
    for (int second = 0; second < 30 && field->sequence.IsActive(); ++second)
        engine::NullBackend::RunSeconds(1.0f);
    ASSERT_FALSE(field->sequence.IsActive());
}

// The first fill lands row after row: each landing is heard on the effects channel, at the
// volume of a match, and the landing's own sound is quieter than a match's pop.
TEST_F(LevelSceneTest, LandingsAreHeardAndNoLouderThanAMatch) {
    StartFirstLevel(controller);
    Game::Gamefield* field = Field();
    // The pop is requested by hand so that the record is sure to hold one to compare with, whether
    // or not the fill produced a match.
    field->PlaySound.Raise(field->destroedElementSound);
    const auto plays = backend->audio.PlaysOn(SoundManager::Instance()->_effectsSource->Channel());
    // A negative volume means that no pop was found. The ASSERT after the loop catches this, since
    // otherwise the landings would be compared with a meaningless limit.
    float popVolume = -1.0f;
    int lands = 0;
    for (const auto& play : plays) {
        if (play.clip == "match_pop")
            popVolume = play.volume;
    }
    ASSERT_GT(popVolume, 0.0f);
    // A second pass is needed because the pop raised above comes after the fill's landings in the
    // record: its volume is not known yet when the first pass meets them.
    for (const auto& play : plays) {
        if (play.clip != "land")
            continue;
        ++lands;
        EXPECT_LE(play.volume, popVolume);
        EXPECT_TRUE(play.oneShot);
    }
    // Eight rows arrive one by one: at least seven falls, whatever the first matches add.
    EXPECT_GE(lands, 7);

    ASSERT_NE(field->landSound, nullptr);
    // Equal playback volume says nothing about how loud the recordings are, so the files are
    // measured too. Levels are negative, and lower is quieter: -12 passes against -6.
    const Loudness land = Measure(field->landSound->Path());
    const Loudness pop = Measure(field->destroedElementSound->Path());
    // Without this, two failed measurements would compare 0 with 0 and the checks below would pass
    // without having measured anything.
    ASSERT_TRUE(land.read && pop.read) << field->landSound->Path();
    EXPECT_LE(land.peak, pop.peak);
    EXPECT_LE(land.rms, pop.rms);
}

// The lightning booster's bolt runs along the whole column and never leaves the board.
TEST_F(LevelSceneTest, TheLightningBoltStaysWithinTheBoard) {
    StartFirstLevel(controller);
    Game::Gamefield* field = Field();
    const engine::Rect board =
        engine::FindGameObject("Board")->GetComponent<engine::SpriteRenderer>()->WorldBounds();
    // The booster is chosen first; the tap that follows then picks the place where it strikes
    // instead of selecting a cell for a swap.
    field->OnBoosterClick(static_cast<int>(Game::BoosterType::VerticalCol));
    ASSERT_TRUE(engine::ScriptedPointer::TapOn(field->gamefieldCells[0]->gameObject()));
    int frames = 0;
    // The bounds are checked on every frame the bolt exists, since it could leave the board just
    // for part of its run. The counter is declared outside the loop because its final value is
    // checked too; 300 is the cap for a bolt that never goes.
    for (; frames < 300; ++frames) {
        engine::GameObject* bolt = engine::FindGameObject("LightEffect");
        if (bolt == nullptr)
            break;
        SCOPED_TRACE(frames);
        const engine::Rect r = bolt->GetComponent<engine::SpriteRenderer>()->WorldBounds();
        EXPECT_GE(r.y, board.y);
        EXPECT_LE(r.y + r.height, board.y + board.height);
        EXPECT_GE(r.x, board.x);
        EXPECT_LE(r.x + r.width, board.x + board.width);
        // Staying inside the board would be easy for a tiny bolt, so a least height is asked as
        // well: on a board 10 units high it must measure at least 9.
        EXPECT_GE(r.height, 0.9f * board.height) << "it runs along the column";
        Frames(1);
    }
    // If the bolt never appeared, the loop would end at 0 without checking any bounds; this keeps
    // such a run from passing.
    EXPECT_GT(frames, 10) << "the bolt was shown";
    EXPECT_LT(frames, 300) << "and went";
}

TEST_F(LevelSceneTest, HelpPagesAndButtonFollowTheScene) {
    struct Case {
        const char* scene;
        bool button;
        const char* pages;  // whose pages the popup holds afterwards
    };
    // The order of the cases matters. The third expects the pages left by the second, so it shows
    // that a scene without pages hides the button but does not empty the popup. The last one shows
    // the button coming back.
    const Case cases[] = {
        {"MapScene", true, "MapScene"},
        {"Match3Game_Level_3", true, "Match3Game"},
        {"StartScreen", false, "Match3Game"},  // no pages of its own: the button hides
        {"Match3Game_Level_5", true, "Match3Game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        EXPECT_EQ(controller->helpButton->ActiveSelf(), c.button);
        EXPECT_TRUE(
            SamePages(dynamic_cast<HelpPopup&>(*controller->helpPopup).infoList, PagesOf(c.pages)));
    }
}

TEST_F(LevelSceneTest, NextButtonAfterManyLoadsOpensTheNamedSceneOnce) {
    // The win popup outlives these scenes, so a handler added on every load would pile up there.
    // Several loads, levels among them, must still leave exactly one.
    for (const char* scene : {"MapScene", "Match3Game_Level_2", "StartScreen", "Match3Game"})
        Load(scene);
    EXPECT_EQ(controller->winPopup->OnClickNextLevel.Count(), 1u);
    int loads = 0;
    // Added after the loads above, so it counts only what the next button causes.
    engine::SceneManager::sceneLoaded().Add(
        [&](engine::Scene*, engine::LoadSceneMode) { ++loads; });

    Field()->Win.Raise(100);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    engine::Time::SetTimeScale(0.0f);  // as the field leaves it when the level ends
    // The button has to work while time stands still, and it must set time running again.
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("WinNextButton"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // The next scene does not appear at once; two seconds give the change time to finish, and
    // would also let a second, unwanted load show up in the count.
    Seconds(2.0f);
    EXPECT_EQ(Active(), "Match3Game_Level_2");
    EXPECT_EQ(loads, 1);
}

TEST_F(LevelSceneTest, RetryReloadsTheLevelAndExitOpensTheMap) {
    Load("Match3Game_Level_3");
    // The reloaded scene has the same name, so the name cannot prove a reload. This Ref can: it
    // turns empty once the old field is destroyed.
    const engine::Ref<Game::Gamefield> before = Field();
    ASSERT_TRUE(before);
    engine::Time::SetTimeScale(0.0f);
    Click("RestartButton");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(2);
    EXPECT_EQ(Active(), "Match3Game_Level_3");
    EXPECT_FALSE(before) << "a fresh level";
    EXPECT_TRUE(Field());

    // This time the level runs before the player leaves it.
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("TaskOkButton"));
    ASSERT_FALSE(Field()->gamefieldCells.empty());
    engine::Time::SetTimeScale(0.0f);
    // No frame has run since the OK tap, so the player leaves in the middle of the first fill,
    // while the field still holds its tweens.
    Click("ExitButton");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(2);
    EXPECT_EQ(Active(), "MapScene");
    // The level left nothing switched behind.
    EXPECT_TRUE(engine::Tweens::DefaultAutoPlay());
    EXPECT_TRUE(engine::Tweens::AutoPlays(engine::GameObject::Create("OnTheMap")));
}

// Panels that animate without being played (a panel sliding in, the separate target panel
// scaling in) used to stand still when opened during a level; they play as anywhere else.
TEST_F(LevelSceneTest, PanelsOutsideTheFieldAnimateByThemselvesDuringALevel) {
    controller->StartMatch3Game(1);
    Frames(2);
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("TaskOkButton"));
    ASSERT_FALSE(Field()->gamefieldCells.empty());

    auto* settingsObject = engine::GameObject::Create("Settings");
    auto* rect = settingsObject->AddComponent<engine::RectTransform>();
    // Starts far from the goal, so a tween that stands still cannot pass the position check below.
    rect->SetAnchoredPosition({-1200, 3000});
    // The tween is created and never told to play, so it can reach its goal by auto-play alone.
    engine::Tween::AnchorPos(rect, {12, -30}, 0.5f);

    auto* targetsObject = engine::GameObject::Create("TargetsPanel");
    // From zero scale the panel can grow to 1 only if the tween made by ShowTargets really runs.
    targetsObject->SetLocalScale({0.0f, 0.0f, 0.0f});
    auto* targets = targetsObject->AddComponent<TargetsUI>();
    targets->ShowTargets({}, {}, nullptr, nullptr, nullptr);

    // Long enough for the 0.5 s slide to end, yet short of the end of the first fill. The check on
    // the sequence confirms that the level was still running all the while.
    Seconds(0.6f);
    EXPECT_EQ(rect->AnchoredPosition(), (engine::Vector2{12, -30}));
    EXPECT_FLOAT_EQ(targetsObject->LocalScale().x, 1.0f);
    EXPECT_TRUE(Field()->sequence.IsActive()) << "the first fill still plays meanwhile";
}

TEST_F(LevelSceneTest, AMatch3SceneWithoutAFieldLeavesTheControllerUnhooked) {
    // The same start, then a level whose scene lacks its playing field.
    engine::SceneManager::SetBuildList(
        {{"ChangeLanguage", BuildChangeLanguageScene},
         {"MapScene", BuildMapScene},
         {"Match3Game_Level_2", [](engine::Scene& scene) { BuildMatch3Scene(scene, 2); }},
         {"Match3Game", [](engine::Scene&) {}}});
    // A complete level comes first so that the controller has a field and a next scene to let go
    // of. Otherwise the empty references below would prove nothing.
    Load("Match3Game_Level_2");
    Game::Gamefield* field = Field();
    ASSERT_EQ(controller->match3Gamefield.Get(), field);
    Load("Match3Game");
    EXPECT_EQ(Field(), nullptr);
    EXPECT_FALSE(controller->match3Gamefield);
    // The help button goes by the scene's name, so it shows even though the field is absent.
    EXPECT_TRUE(controller->helpButton->ActiveSelf());
    EXPECT_FALSE(controller->nextLoadingScene);
    // Its next button has nowhere to go: time runs again and the scene stays.
    engine::Time::SetTimeScale(0.0f);
    controller->LoadScene();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // Leaves time for a scene change to happen, so that the unchanged name means none was started.
    Seconds(1.5f);
    EXPECT_EQ(Active(), "Match3Game");
}

// ---- the builder and the task panel on their own ----------------------------------------

std::shared_ptr<Match3GamefieldStartConfig> Config(const std::string& key, int targets) {
    auto c = std::make_shared<Match3GamefieldStartConfig>();
    c->startTextKey = key;
    // The kinds count up from 1 and each target asks for 5: with three targets the configuration
    // wants five each of kinds 1, 2 and 3.
    for (int i = 0; i < targets; ++i)
        c->targets.push_back(Target{TargetType::Element, i + 1, 5});
    return c;
}

// A lighter fixture than the one above: just the engine on the null backend, with no game scenes
// and no controller. Each test creates the objects it needs.
class BuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        // These tests provoke errors on purpose, so echoing is off, and the log is emptied so that
        // a search cannot find a message of an earlier test.
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        backend.emplace();
    }
    void TearDown() override {
        // The world goes before the backend, the reverse of SetUp, so that its objects are not
        // left behind without the backend they were created under.
        engine::World::Reset();
        backend.reset();
    }
    static void Frames(int n) { engine::NullBackend::RunFrames(n); }
    std::optional<engine::NullBackend> backend;
};

TEST_F(BuilderTest, ChoosesOneConfigurationAtRandomAndRaisesItsTask) {
    for (int draw : {0, 1, 2}) {
        SCOPED_TRACE(draw);
        // The scripted source makes the choice predictable: the drawn number is the index into the
        // configurations, so 1 picks "b".
        engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(std::vector<int>{draw}));
        // A scene as the editor would lay it out: the panel's fields are set before it wakes.
        Game::GamefieldBuilder* builder = nullptr;
        GlyphLocalization* glyph = nullptr;
        std::vector<std::string> raised;
        // The scene's function captures local variables by reference. That works because
        // LoadSceneNow runs it before returning, while they are alive; builder and glyph are
        // filled in from then on.
        engine::SceneManager::SetBuildList(
            {{"Level", [&](engine::Scene&) {
                  builder =
                      engine::GameObject::Create("Builder")->AddComponent<Game::GamefieldBuilder>();
                  builder->startConfig = {Config("a", 1), Config("b", 2), Config("c", 3)};
                  // Listening has to begin before the builder starts, or the one time the task is
                  // raised would be missed.
                  builder->ShowTask.Add([&](const std::string& key) { raised.push_back(key); });
                  auto* panelObject = engine::GameObject::Create("Task");
                  panelObject->AddComponent<engine::Label>();
                  glyph = panelObject->AddComponent<GlyphLocalization>();
                  auto* panel = panelObject->AddComponent<TaskPanel>();
                  panel->gamefieldBuilder = builder;
                  panel->text = glyph;
              }}});
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
        Frames(1);
        const std::string expected(1, static_cast<char>('a' + draw));
        EXPECT_EQ(builder->Config(), builder->startConfig[static_cast<std::size_t>(draw)]);
        // Comparing the whole list checks the count as well as the key: the task is raised once
        // and no more.
        EXPECT_EQ(raised, std::vector<std::string>{expected});
        EXPECT_EQ(glyph->LocalizationKey, expected);
    }
}

TEST_F(BuilderTest, WithoutConfigurationNothingStarts) {
    auto* builder = engine::GameObject::Create("Builder")->AddComponent<Game::GamefieldBuilder>();
    int raised = 0;
    builder->ShowTask.Add([&](const std::string&) { ++raised; });
    Frames(1);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(engine::Log::ContainsError("no start configuration"));
    // Asking for the level anyway must be harmless: without a configuration the call returns and
    // leaves no model.
    builder->BuildMatch3();
    EXPECT_FALSE(builder->GamefieldModel());
}

TEST_F(BuilderTest, SeparateTargetPanelScalesInAndOut) {
    struct Case {
        const char* name;
        bool autoPlay;  // the default
        bool held;      // the panel stands under something that holds its tweens
    };
    const Case cases[] = {
        {"auto-play", true, false}, {"default off", false, false}, {"under a hold", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Tweens::SetDefaultAutoPlay(c.autoPlay);
        auto* holder = engine::GameObject::Create("Holder");
        // The hold lives until the end of the loop body and so covers both opening and closing. It
        // is placed on the parent, which checks that a hold reaches the objects below it; the
        // default-made one holds nothing.
        const engine::TweenHold hold = c.held ? engine::TweenHold(holder) : engine::TweenHold();
        // Opening is expected to move only when the default is on and nothing holds the panel,
        // which is true for the first case alone.
        const bool autoPlay = c.autoPlay && !c.held;
        auto* go = engine::GameObject::Create("TargetsPanel", holder);
        go->SetActive(false);
        go->SetLocalScale({0.0f, 0.0f, 0.0f});
        auto* ui = go->AddComponent<TargetsUI>();
        ui->imageTarget1 = engine::GameObject::Create("I1", go)->AddComponent<engine::Image>();
        ui->textTarget1 = engine::GameObject::Create("T1", go)->AddComponent<engine::Label>();
        ui->imageTarget2 = engine::GameObject::Create("I2", go)->AddComponent<engine::Image>();
        ui->textTarget2 = engine::GameObject::Create("T2", go)->AddComponent<engine::Label>();
        engine::Sprite* one = engine::Sprite::Create("test/one.svg", {1, 1});
        engine::Sprite* crate = engine::Sprite::Create("test/crate.svg", {1, 1});
        // Element kinds count from 1 while the sprite list counts from 0, so kind 1 takes the
        // list's first sprite. The blocker target takes the separate crate picture instead of one
        // from the list.
        ui->ShowTargets(
            {Target{TargetType::Element, 1, 7}, Target{TargetType::SupertileOpaueBlocker, 0, 3}},
            {one}, crate, nullptr, nullptr);
        EXPECT_TRUE(go->ActiveSelf());
        EXPECT_EQ(ui->imageTarget1->sprite(), one);
        EXPECT_EQ(ui->textTarget1->text(), "7");
        EXPECT_EQ(ui->imageTarget2->sprite(), crate);
        EXPECT_EQ(ui->textTarget2->text(), "3");
        engine::NullBackend::RunSeconds(0.4f);
        // The scale-in is not started by the panel: it runs only under the default auto-play.
        EXPECT_FLOAT_EQ(go->LocalScale().x, autoPlay ? 1.0f : 0.0f);
        // In two of the cases the panel never grew, so it is set to its open size by hand. Killing
        // the show tween then keeps it from changing the scale during the closing.
        go->SetLocalScale({1.0f, 1.0f, 1.0f});
        ui->showTween.Kill();
        // Closing must work in all three cases, even under the hold, so unlike the scale-in it
        // cannot depend on auto-play. The panel is switched off only once it has shrunk.
        ui->OnOkClick();
        engine::NullBackend::RunSeconds(0.4f);
        EXPECT_FLOAT_EQ(go->LocalScale().x, 0.0f);
        EXPECT_FALSE(go->ActiveSelf());
        // Removes the panel and its children at once, so that the next case does not start beside
        // objects of the same names.
        engine::DestroyImmediate(holder);
    }
}

}  // namespace
}  // namespace m3viewtest
