// One catapult game through real pulls on the slingshot: hits, misses, hearts, blots, the
// end of the game and what it pays and records, and the guards around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CatapultFixture.h"
#include "catapult/Destroyer.h"
#include "catapult/Easel.h"
#include "catapult/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace catapult_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// The pivot and the easel share y = 0, so with gravity off a pull straight to the left sends the
// projectile level into the easel.
constexpr Vector2 kPivot{-4.0f, 0.0f};
// The scripted draws depend on this number: shuffling four points takes three draws, so a new
// count needs new scripts.
constexpr int kBlotPoints = 4;

enum Shot { Hit, Miss };

// One level in short form. countHits is the number of hearts, each lost to a miss: {2, 1} needs
// two hits and is lost at the first miss.
struct LevelCounts {
    int hitsToWin;
    int countHits;
};

class GameTest : public CatapultTest {
  protected:
    void SetUp() override {
        CatapultTest::SetUp();
        // Without gravity a shot flies in a straight line and the obstacles keep the velocity they
        // were given, so the pulls and speeds below give predictable results.
        engine::Physics2D::SetGravity({0.0f, 0.0f});
        engine::SceneManager::SetBuildList({
            {"MapScene", [](engine::Scene&) {}},
            {"CatapultScene", [this](engine::Scene&) { Build(); }},
        });
    }

    /// Loads the catapult scene with these levels and projectile/blot templates.
    void Load(std::vector<LevelCounts> counts, int templates = 4) {
        // Both fields must be set before the load, because Build reads them while the scene is
        // being loaded.
        levels = std::move(counts);
        templateCount = templates;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CatapultScene"));
        Frames(1);
    }

    // Builds the whole scene by hand each time CatapultScene is loaded, so it also runs on a
    // reload. The pointers it leaves in the fixture belong to the newest scene only.
    void Build() {
        auto* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5.0f);

        rig = Rig::Make(kPivot, 1.0f, 5.0f);
        // Starts switched off, so that a catapult found enabled later was enabled by the game.
        rig.catapult->SetEnabled(false);

        GameObject* board = GameObject::Create("Easel");
        board->SetPosition({4.0f, 0.0f, 0.0f});
        auto* area = board->AddComponent<engine::BoxCollider2D>();
        // With its centre at (4, 0) the easel covers x from 3.5 to 4.5 and y from -1 to 1.
        area->SetSize({1.0f, 2.0f});
        area->SetIsTrigger(true);
        auto* easel = board->AddComponent<Easel>();
        // Where the misses go: far above the easel.
        GameObject* sky = GameObject::Create("Sky");
        // The strip covers y from 5.5 to 6.5, just above the camera's upper edge at 5. A miss
        // rising at 45 degrees from (-4, 0) meets it near x = 1.5, well before it could reach the
        // easel's column at x = 3.5.
        sky->SetPosition({0.0f, 6.0f, 0.0f});
        auto* skyArea = sky->AddComponent<engine::BoxCollider2D>();
        skyArea->SetSize({40.0f, 1.0f});
        skyArea->SetIsTrigger(true);
        sky->AddComponent<Destroyer>();

        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->catapult = rig.catapult;
        manager->easel = easel;
        // Projectile and blot templates are made in pairs with the same index, which lets a test
        // tell from a blot's name which projectile left it.
        for (int i = 0; i < templateCount; ++i) {
            manager->projectilesPrefabs.emplace_back(
                MakeProjectile("Projectile " + std::to_string(i), nullptr, true));
            manager->blotsPrefabs.emplace_back(
                GameObject::CreateTemplate("Blot " + std::to_string(i)));
        }
        // A reload runs Build again, and the old entries would point to objects of the scene
        // before.
        points.clear();
        for (int i = 0; i < kBlotPoints; ++i) {
            points.push_back(GameObject::Create("Point" + std::to_string(i), board));
            manager->blotsPoints.emplace_back(points.back());
        }
        icons.clear();
        for (int i = 0; i < 5; ++i) {
            // Five icons are more than the tests' levels allow shots, so there are some left to
            // hide.
            icons.push_back(GameObject::Create("Icon" + std::to_string(i)));
            manager->availableShotsViews.emplace_back(icons.back());
        }
        auto* label = GameObject::Create("CountShots");
        label->AddComponent<engine::RectTransform>();
        manager->countShots = label->AddComponent<engine::Label>();
        obstaclesPoint = GameObject::Create("ObstaclesPoint");
        obstaclesPoint->SetPosition({0.0f, -3.0f, 0.0f});
        manager->obstaclesPoint = obstaclesPoint;
        // The tests count hits by this clip, which shows up in the list of played effects as
        // "splash".
        manager->hitSound = engine::AudioClip::Load("sound/splash.wav");
        for (const LevelCounts& level : levels)
            manager->levels.emplace_back(level.hitsToWin, level.countHits, ObstacleSet());
    }

    /// An obstacle set: two resting boxes and a switched-off one.
    GameObject* ObstacleSet(Vector2 velocity = {0.0f, 0.0f}) {
        // A template, so the game places its own copy under the obstacles point for every new
        // game.
        GameObject* root = GameObject::CreateTemplate("Obstacles");
        for (const char* name : {"BoxA", "BoxB", "Off"}) {
            GameObject* part = GameObject::Create(name, root);
            // The fourth character picks the side: 'A' goes to -1 and 'B' to 1. For "Off" it is
            // the string's closing zero, so that part also goes to 1.
            part->SetLocalPosition({name[3] == 'A' ? -1.0f : 1.0f, 0.0f, 0.0f});
            part->AddComponent<engine::Rigidbody2D>()->SetVelocity(velocity);
            part->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
            if (std::string(name) == "Off")
                part->SetActive(false);
        }
        return root;
    }

    /// Runs frames until the catapult holds a projectile and plays (false after 2 s).
    bool WaitForLoaded() {
        // 120 frames make the two seconds, at 60 frames a second.
        for (int i = 0; i < 120; ++i) {
            if (GameManager::CurrentGameState == CatapultGameState::Playing)
                return true;
            Frames(1);
        }
        return false;
    }

    /// A real pull and release: straight at the easel, or up and away into the sky.
    void Shoot(Shot shot) {
        ASSERT_TRUE(WaitForLoaded());
        // The projectile flies opposite to the pull. Pulling 1.2 to the left sends it level to the
        // right; pulling 1 left and 1 down sends it up to the right at 45 degrees.
        const Vector2 to = shot == Hit ? Vector2{kPivot.x - 1.2f, kPivot.y}
                                       : Vector2{kPivot.x - 1.0f, kPivot.y - 1.0f};
        // Press, move and release each get a frame of their own, so the game sees them one after
        // the other as it would from a player.
        Press(kPivot);
        Frames(1);
        Move(to);
        Frames(1);
        Release(to);
        Frames(1);
        // Proves that the release really threw the projectile. Otherwise a pull that did nothing
        // would only show up later as a shot that is never judged.
        ASSERT_EQ(rig.catapult->catapultState, CatapultState::ProjectileFly);
    }
    /// Frames until the shot in flight is judged (false after `limit` seconds).
    bool WaitForJudged(double limit = 3.0) {
        const double start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < limit) {
            Frames(1);
            // Any state other than Playing counts as judged, so this must be called while the game
            // is still Playing, as it is right after Shoot.
            if (GameManager::CurrentGameState != CatapultGameState::Playing)
                return true;
        }
        return false;
    }

    // Plays the shots in turn, waiting for each to be judged, since the next projectile is loaded
    // only after that. The frames at the end let the game finish its last change of state before
    // the checks.
    void Play(const std::vector<Shot>& shots) {
        for (Shot s : shots) {
            Shoot(s);
            ASSERT_TRUE(WaitForJudged());
        }
        Frames(2);
    }

    // Every heart count the game has announced, in order, the one at the start of a game included.
    std::vector<int> hearts;
    void ListenToHearts() {
        // Each call adds one more listener, so a test that calls it repeatedly has to clear the
        // event in between or every change is recorded twice.
        controller->OnChangeCountHearts.Add([this](int n) { hearts.push_back(n); });
    }

    std::vector<LevelCounts> levels;
    int templateCount = 4;
    Rig rig;
    GameManager* manager = nullptr;
    std::vector<GameObject*> points;
    std::vector<GameObject*> icons;
    GameObject* obstaclesPoint = nullptr;
};

// Plays the same small level to a win and to two losses. A win scores 1000 for each hit, so two
// hits give 2000 and the money goes from 500 to 2500. A loss shows the bare number of hits, such
// as 1 after a hit and a miss.
TEST_F(GameTest, TwoToWinWithOneMissAllowed) {
    struct Case {
        const char* name;
        std::vector<Shot> shots;
        bool won;
        int score;
        std::vector<int> hearts;
    };
    const std::vector<Case> cases = {
        {"hit, miss", {Hit, Miss}, false, 1, {1, 0}},
        {"hit, hit", {Hit, Hit}, true, 2000, {1}},
        {"miss", {Miss}, false, 0, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::Seed(1);
        Load({{2, 1}});
        // The popups are not rebuilt with the scene, so one left open by the case before would
        // pass for a result of this one.
        winPopup->Hide();
        lossPopup->Hide();
        data->SetMoney(500);
        data->SavingScenes = std::make_shared<StringList>();
        hearts.clear();
        ListenToHearts();
        backend->audio.ClearPlays();
        // With the old file gone, finding one afterwards proves that this case saved the game.
        std::filesystem::remove(dataDir / "Save.dat");

        manager->StartGame(0);
        Play(c.shots);

        EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::ProjectileMovingToCatapult)
            << "rests after the popup";
        // The first entry is announced at the start and the 0 by the fatal miss; a hit adds no
        // entry.
        EXPECT_EQ(hearts, c.hearts);
        EXPECT_EQ(Shown(winPopup), c.won);
        EXPECT_EQ(Shown(lossPopup), !c.won);
        const auto* score = c.won ? winPopup->scoreText.Get() : lossPopup->scoreText.Get();
        EXPECT_EQ(score->text(), std::to_string(c.score));
        EXPECT_EQ(data->Money(), c.won ? 2500 : 500) << "a loss pays nothing";
        EXPECT_EQ(data->SavingScenes->Contains("CatapultScene"), c.won);
        EXPECT_EQ(std::filesystem::exists(dataDir / "Save.dat"), c.won);
        const std::vector<std::string> effects = Effects();
        const int splashes =
            static_cast<int>(std::count(effects.begin(), effects.end(), std::string("splash")));
        EXPECT_EQ(splashes, static_cast<int>(std::count(c.shots.begin(), c.shots.end(), Hit)));
        EXPECT_EQ(std::count(effects.begin(), effects.end(), std::string("win")), c.won ? 1 : 0);
        // A win puts the catapult back at rest; a loss leaves it as the last shot left it.
        EXPECT_EQ(rig.catapult->catapultState,
                  c.won ? CatapultState::Idle : CatapultState::ProjectileFly);
        EXPECT_FALSE(rig.catapult->Enabled());
        // The controller outlives the scene, so the listener must go before the next case adds its
        // own.
        controller->OnChangeCountHearts.Clear();
    }
}

TEST_F(GameTest, AHitKeepsTheHeartsAndAMissCostsOne) {
    Load({{3, 3}});
    ListenToHearts();
    manager->StartGame(0);
    EXPECT_EQ(hearts, std::vector<int>{3});
    Play({Hit});
    EXPECT_EQ(manager->AvailableShots(), 3);
    EXPECT_EQ(hearts, std::vector<int>{3});
    // Hits made out of hits needed.
    EXPECT_EQ(manager->countShots->text(), "1/3");
    Play({Miss});
    EXPECT_EQ(manager->AvailableShots(), 2);
    EXPECT_EQ(hearts, (std::vector<int>{3, 2}));
    EXPECT_EQ(manager->CountProjectiles(), 2) << "two of four templates used";
}

TEST_F(GameTest, WinningTwiceRecordsThePlaceOnceAndPaysTwice) {
    Load({{1, 1}});
    data->SetMoney(0);
    for (int round = 0; round < 2; ++round) {
        manager->StartGame(0);
        // One hit wins the level and pays 1000, so the two rounds together pay 2000.
        Play({Hit});
        EXPECT_TRUE(Shown(winPopup));
        // Hidden again so that the check in the second round can only be met by a second win.
        winPopup->Hide();
    }
    EXPECT_EQ(data->Money(), 2000);
    EXPECT_EQ(data->SavingScenes->Count(), 1);
    EXPECT_EQ(data->SavingScenes->At(0), "CatapultScene");
}

TEST_F(GameTest, BlotsLandOnShuffledPointsInThePaintOfTheirProjectileAndGoWithTheNextGame) {
    // Level 0, drawn as the scene begins; then the shuffle: j = 3 takes 1, j = 2 takes 0,
    // j = 1 takes 1.
    // [0 1 2 3] -> [0 3 2 1] -> [2 3 0 1] -> [2 3 0 1] (j = 1 swaps entry 1 with itself)
    engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(
        std::vector<int>{0, 1, 0, 1, /* second game */ 0, 0, 0, 0}));
    // Three hits are needed and there are three templates, so each template is used exactly once
    // and one of the four points stays free.
    Load({{3, 1}}, 3);
    manager->StartGame(0);
    Play({Hit, Hit, Hit});
    ASSERT_TRUE(Shown(winPopup));
    // The result of the shuffle above: shot 0 marks point 2, shot 1 point 3 and shot 2 point 0.
    const int order[] = {2, 3, 0, 1};
    for (int shot = 0; shot < 3; ++shot) {
        GameObject* point = points[static_cast<std::size_t>(order[shot])];
        ASSERT_EQ(point->ChildCount(), 1u) << "shot " << shot;
        // Projectiles are used from the last template down; each blot has its shot's index.
        EXPECT_EQ(point->GetChild(0)->Name(), "Blot " + std::to_string(2 - shot));
        EXPECT_EQ(point->GetChild(0)->LocalPosition(), Vector3(0.0f, 0.0f, 0.0f));
    }
    // Point 1 comes last in the shuffled order, and only three blots were made.
    EXPECT_EQ(points[1]->ChildCount(), 0u);

    // This start uses up the second half of the script: one draw for the level and three for the
    // shuffle.
    manager->StartGame(0);
    Frames(1);
    for (GameObject* point : points)
        EXPECT_EQ(point->ChildCount(), 0u) << point->Name();
}

TEST_F(GameTest, ShotIconsBeyondTheAllowanceHideAtTheStartAndStaySo) {
    Load({{3, 3}});
    manager->StartGame(0);
    // Three hearts leave icons 0 to 2 on and switch off 3 and 4.
    const bool expected[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(icons[static_cast<std::size_t>(i)]->ActiveSelf(), expected[i]) << i;
    // The miss leaves two hearts, yet icon 2 stays active: losing a heart does not switch its
    // object off.
    Play({Miss});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(icons[static_cast<std::size_t>(i)]->ActiveSelf(), expected[i]) << i;
}

TEST_F(GameTest, SetUpLaysOutTheActivePartsAndLoadsTheCatapultHalfASecondLater) {
    Load({{2, 3}});
    ListenToHearts();
    // Enabled on purpose, so that finding it disabled after StartGame shows that StartGame did it.
    rig.catapult->SetEnabled(true);
    // Wherever a template was drawn, and it stays there.
    GameObject* last = manager->projectilesPrefabs.back().Get();
    // An offset far from zero shows both that the copy is put at the waiting point's origin and
    // that the template itself is left alone.
    last->SetLocalPosition({5.0f, 5.0f, 0.0f});
    manager->StartGame(0);
    EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::Start);
    EXPECT_FALSE(rig.catapult->Enabled());
    EXPECT_EQ(manager->countShots->text(), "0/2");
    EXPECT_EQ(hearts, std::vector<int>{3});
    ASSERT_EQ(obstaclesPoint->ChildCount(), 1u);
    ASSERT_EQ(manager->Obstacles().size(), 2u) << "the root and the switched-off part left out";
    EXPECT_EQ(manager->Obstacles()[0]->Name(), "BoxA");
    EXPECT_EQ(manager->Obstacles()[1]->Name(), "BoxB");

    // StartGame only prepares the game; the first projectile appears in the next frame.
    Frames(1);
    EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::ProjectileMovingToCatapult);
    ASSERT_EQ(rig.wait->ChildCount(), 1u);
    GameObject* projectile = rig.wait->GetChild(0);
    EXPECT_EQ(projectile->Name(), "Projectile 3") << "the last template first";
    EXPECT_EQ(projectile->LocalPosition(), Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(manager->Projectiles().size(), 1u);
    // Waiting near the catapult is not being loaded: the sling gets the projectile only when the
    // half second is over.
    EXPECT_FALSE(rig.catapult->ProjectileToThrow);

    // The two waits enclose the half second: at about 0.45 s nothing has changed yet, and at about
    // 0.55 s the catapult is loaded.
    Seconds(0.45f);
    EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::ProjectileMovingToCatapult);
    EXPECT_FALSE(rig.catapult->Enabled());
    Seconds(0.1f);
    EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::Playing);
    EXPECT_TRUE(rig.catapult->Enabled());
    EXPECT_EQ(rig.catapult->ProjectileToThrow.Get(), projectile);
    EXPECT_EQ(projectile->LocalScale(), Vector3(1.0f, 1.0f, 1.0f)) << "full size once loaded";
    EXPECT_EQ(last->LocalPosition(), Vector3(5.0f, 5.0f, 0.0f)) << "the template is not moved";

    // A new game replaces the obstacle set.
    GameObject* oldSet = obstaclesPoint->GetChild(0);
    // The reference goes empty when the set is destroyed. The plain pointer is kept only to
    // compare addresses and must not be followed after that.
    Ref<GameObject> oldRef = oldSet;
    manager->StartGame(0);
    Frames(1);
    EXPECT_FALSE(oldRef);
    ASSERT_EQ(obstaclesPoint->ChildCount(), 1u);
    EXPECT_NE(obstaclesPoint->GetChild(0), oldSet);
    EXPECT_EQ(manager->Obstacles().size(), 2u);
}

// The two speeds lie on either side of the limit for "still moving": at 0.3 the obstacles hold the
// shot open until the timeout, at 0.2 they count as resting.
TEST_F(GameTest, ThingsStillMovingKeepTheShotOpenUntilFiveSecondsAfterTheRelease) {
    struct Case {
        float speed;  // of every obstacle
        bool waitsForTimeout;
    };
    for (const Case c : {Case{0.3f, true}, Case{0.2f, false}}) {
        SCOPED_TRACE(c.speed);
        Load({{2, 3}});
        // Swapped in before StartGame, which places the obstacles. It is the only level in the
        // list, so whatever is drawn has to be this one.
        manager->levels = {CatapultLevelConfig(2, 3, ObstacleSet({c.speed, 0.0f}))};
        manager->StartGame(0);
        Shoot(Miss);
        // Despite its name the field holds the moment of the throw in game time, which is why it
        // can be subtracted from the clock below.
        const double released = rig.catapult->TimeSinceThrown;
        // The usual limit of three seconds would give up before the timeout of five.
        ASSERT_TRUE(WaitForJudged(6.0));
        const double judgedAfter = engine::Time::GameTime() - released;
        if (c.waitsForTimeout) {
            EXPECT_NEAR(judgedAfter, 5.0, 0.05);
        } else {
            EXPECT_LT(judgedAfter, 2.0) << "judged once the projectile was gone";
        }
        // Judged early or late, the miss costs one of the three hearts.
        EXPECT_EQ(manager->AvailableShots(), 2);
    }
}

TEST_F(GameTest, ALateHitFromAJudgedShotStillLeavesTheGameWinnable) {
    Load({{1, 3}});
    // Blot points for the hits needed only: the extra hit has none left.
    manager->blotsPoints = std::vector<Ref<GameObject>>{points[0]};
    // One hit is enough to win here, so the late hit alone already reaches the number needed.
    manager->StartGame(0);
    Shoot(Hit);
    // Slowed down on its way: it reaches the easel only after its shot was judged a miss.
    Ref<GameObject> slow = rig.catapult->ProjectileToThrow;
    // The easel's near edge is at least 7 units away, which takes more than 6 seconds at 1.1 a
    // second. The shot is closed after five, while the projectile is still on its way.
    slow->GetComponent<engine::Rigidbody2D>()->SetVelocity({1.1f, 0.0f});
    ASSERT_TRUE(WaitForJudged(6.0));
    EXPECT_EQ(manager->AvailableShots(), 2);
    // The next projectile is loaded while the slow one is still flying, so the late hit falls into
    // the following shot.
    ASSERT_TRUE(WaitForLoaded());
    // The loop ends early once the projectile is destroyed; 180 frames give it three more seconds
    // to arrive.
    for (int i = 0; i < 180 && slow; ++i)
        Frames(1);
    ASSERT_FALSE(slow);
    // The late hit counts, but the heart taken for the judged miss is not given back.
    EXPECT_EQ(manager->Hits(), 1);
    // Reaching the number of hits does not end the game at once; the win comes when the next shot
    // is judged.
    EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::Playing);

    EXPECT_EQ(points[0]->ChildCount(), 1u);

    // The next shot hits too: two hits where one was needed still win, without a blot.
    Play({Hit});
    EXPECT_TRUE(Shown(winPopup));
    // Both hits are paid, 2 x 1000, although the level asked for one.
    EXPECT_EQ(winPopup->scoreText->text(), "2000");
    for (const GameObject* point : points)
        EXPECT_EQ(point->ChildCount(), point == points[0] ? 1u : 0u) << point->Name();
    // The index moves on with every hit, even the second one, which found no point for a blot.
    EXPECT_EQ(manager->CurrentIndexBlot(), 2);
}

TEST_F(GameTest, NothingHappensBeforeAGameIsSetUpOrWhilePaused) {
    Load({{2, 3}});
    // Left by a game of an earlier scene.
    GameManager::CurrentGameState = CatapultGameState::Start;
    // The state says Start, but StartGame was not called for this manager, so it must not bring
    // out a projectile.
    Frames(5);
    EXPECT_EQ(rig.wait->ChildCount(), 0u);
    EXPECT_EQ(GameManager::CurrentGameState, CatapultGameState::Start);

    // The pause is set before StartGame, so the setup itself goes through and only the frames
    // after it are held back.
    controller->IsPause = true;
    manager->StartGame(0);
    Frames(5);
    EXPECT_EQ(rig.wait->ChildCount(), 0u);
    controller->IsPause = false;
    // One frame after the pause ends the projectile is there, so the start was delayed and not
    // lost.
    Frames(1);
    EXPECT_EQ(rig.wait->ChildCount(), 1u);
}

TEST_F(GameTest, EveryLevelOfThePoolCanBeDrawn) {
    // The scripted source refuses a draw outside the range asked for. The first level is drawn
    // as the scene begins, the next at the next start.
    engine::Random::SetSource(
        std::make_unique<engine::ScriptedRandom>(std::vector<int>{2, 0, 0, 0, 1, 0, 0, 0}));
    // Draw 2 picks the third level, {3, 3}, and the next three zeros go to the shuffle. Draw 1
    // then picks {2, 2} at the second start.
    Load({{1, 1}, {2, 2}, {3, 3}});
    manager->StartGame(0);
    EXPECT_EQ(manager->HitsToWin(), 3);
    EXPECT_EQ(manager->AvailableShots(), 3);
    manager->StartGame(0);
    EXPECT_EQ(manager->HitsToWin(), 2);
    EXPECT_EQ(manager->AvailableShots(), 2);
}

TEST_F(GameTest, AgainReloadsTheSceneAndExitOpensTheMapBothWithTimeRunning) {
    Load({{2, 3}});
    manager->StartGame(0);
    Frames(1);
    const CatapultGameState before = GameManager::CurrentGameState;
    // Goes empty when the old scene's manager is destroyed, which tells a real reload from a scene
    // that was merely kept.
    Ref<GameManager> first = manager;
    // Stands for a game stopped by a pause: if the scale stayed at 0, the next scene would open
    // with its time frozen.
    engine::Time::SetTimeScale(0.0f);
    MainController::OnAgainClickButton();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The time scale is back as soon as the handler returns, but the scene itself changes only in
    // the next frame.
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "CatapultScene");
    EXPECT_EQ(GameManager::CurrentGameState, before) << "the shared state outlives the scene";

    engine::Time::SetTimeScale(0.0f);
    MainController::OnExitClickButton();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MapScene");
}

}  // namespace
}  // namespace catapult_test
