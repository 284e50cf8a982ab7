// The catapult scene as built: every level fits what the scene provides, every picture is
// there, and a real pull from the catapult reaches the easel over each level's obstacles.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CatapultFixture.h"
#include "catapult/CameraFollow.h"
#include "catapult/Easel.h"
#include "catapult/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetError.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "popups/HeartCountPanel.h"
#include "scenes/CatapultScene.h"
#include "shell/NextLoadingScene.h"

namespace catapult_test {
namespace {

using engine::GameObject;
using engine::Vector2;

// The stage as a screen held each way sets it, and a lob thrown there: at `degrees`, a pull of
// `aimedPull` scales reaches the easel over every obstacle set, `shortPull` falls short and the
// full pull flies over. Upright the easel stands nearer, on its hill: a steeper lob.
struct Stage {
    const char* name;
    Vector2 screen;
    float degrees;
    float shortPull;
    float aimedPull;
};
const Stage kStages[] = {{"sideways", {1280, 720}, 50.0f, 1.1f, 1.25f},
                         {"upright", {1080, 2340}, 65.0f, 1.2f, 1.35f}};

class SceneTest : public CatapultTest {
  protected:
    void SetUp() override {
        CatapultTest::SetUp();
        engine::SceneManager::SetBuildList(
            {{"MapScene", [](engine::Scene&) {}}, {"CatapultScene", BuildCatapultScene}});
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CatapultScene"));
        camera = engine::Camera::main();
        manager = engine::FindObjectOfType<GameManager>();
        ASSERT_NE(manager, nullptr);
        Frames(1);
    }

    // An ASSERT inside this helper returns from the helper alone: a renderer without a sprite ends
    // the check of this object, while the calling test goes on.
    static void ExpectArt(const GameObject* go, const std::string& where) {
        for (const auto* picture : go->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            ASSERT_NE(picture->sprite(), nullptr) << where;
            EXPECT_TRUE(std::filesystem::exists(engine::Sprite::ArtRoot() + "/" +
                                                picture->sprite()->Path()))
                << where << ": " << picture->sprite()->Path();
        }
    }

    // The scene afresh with `level` drawn as it begins, then the blot points' shuffle (six points:
    // five draws) left as it is.
    void LoadLevel(int level) {
        engine::Random::SetSource(
            std::make_unique<engine::ScriptedRandom>(std::vector<int>{level, 5, 4, 3, 2, 1}));
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CatapultScene"));
        camera = engine::Camera::main();
        manager = engine::FindObjectOfType<GameManager>();
        Frames(1);
    }

    // The start panel's button, and the wait for the first ball.
    void StartPlaying() {
        ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
        Seconds(0.6f);
    }

    // Pulls the loaded ball `pull` scales back, `degrees` below the pivot's left, lets go and
    // waits for its flight to be judged a hit (or for five seconds).
    void Throw(float pull, float degrees) {
        const Catapult* catapult = manager->catapult.Get();
        const Vector2 pivot = catapult->CataputlTransform->Position().XY();
        const float s = catapult->ScalerTranform->LocalScale().x;
        const float up = degrees * engine::math::kDeg2Rad;
        const Vector2 to = pivot - Vector2{std::cos(up), std::sin(up)} * (pull * s);
        Press(pivot);
        Frames(1);
        Move(to);
        Frames(1);
        Release(to);
        Frames(1);
        ASSERT_EQ(catapult->catapultState, CatapultState::ProjectileFly);
        const int before = manager->Hits();
        for (int i = 0; i < 300 && manager->Hits() == before; ++i)
            Frames(1);
    }

    GameManager* manager = nullptr;
};

TEST_F(SceneTest, EveryLevelFitsTheTemplatesPointsAndIconsOfTheScene) {
    ASSERT_EQ(manager->levels.size(), 3u);
    for (std::size_t i = 0; i < manager->levels.size(); ++i) {
        const CatapultLevelConfig& level = manager->levels[i];
        SCOPED_TRACE(i);
        // Longest round a level allows, taking CountHits as the misses that end it: either
        // HitsToWin - 1 hits and CountHits misses, or the winning hit after CountHits - 1 misses.
        // With 2 hits to win and 3 misses both give 2 + 3 - 1 = 4 projectiles.
        const int shots = level.HitsToWin() + level.CountHits() - 1;
        EXPECT_GE(static_cast<int>(manager->projectilesPrefabs.size()), shots);
        EXPECT_GE(manager->blotsPrefabs.size(), manager->projectilesPrefabs.size());
        EXPECT_GE(static_cast<int>(manager->blotsPoints.size()), level.HitsToWin());
        EXPECT_GE(static_cast<int>(manager->availableShotsViews.size()), level.CountHits());
        ASSERT_NE(level.Obstacles(), nullptr);
        for (const GameObject* part : level.Obstacles()->Children())
            EXPECT_NE(part->GetComponent<engine::Rigidbody2D>(), nullptr) << part->Name();
        ExpectArt(level.Obstacles(), "obstacles");
    }
    for (const auto& projectile : manager->projectilesPrefabs) {
        ASSERT_TRUE(projectile);
        EXPECT_EQ(projectile->Tag(), "Projectile");
        EXPECT_NE(projectile->GetComponent<Projectile>(), nullptr);
        EXPECT_NE(projectile->GetComponent<engine::CircleCollider2D>(), nullptr);
        EXPECT_NE(projectile->GetComponent<engine::TrailRenderer>(), nullptr);
        ExpectArt(projectile.Get(), projectile->Name());
    }
    for (const auto& blot : manager->blotsPrefabs)
        ExpectArt(blot.Get(), blot->Name());
    for (const GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        ExpectArt(root, root->Name());
    // UI pictures are Image components, which ExpectArt does not look at, so they get their own
    // pass. An image may lack a sprite, whereas a sprite renderer without one fails above.
    for (const auto* image : engine::FindObjectsOfType<engine::Image>()) {
        if (image->sprite()) {
            EXPECT_TRUE(
                std::filesystem::exists(engine::Sprite::ArtRoot() + "/" + image->sprite()->Path()))
                << image->sprite()->Path();
        }
    }
    const auto* next = engine::FindObjectOfType<NextLoadingScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->NameNextScene(), "CatapultCutScene");
    EXPECT_NE(engine::FindObjectOfType<HeartCountPanel>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<CameraFollow>(), nullptr);
}

TEST_F(SceneTest, TheStartButtonBeginsAndAnAimedPullHitsTheEaselInEveryLevel) {
    for (const Stage& stage : kStages) {
        backend->Resize(stage.screen);
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(testing::Message() << stage.name << " level " << level);
            // Each level in a fresh scene, as the again button gives it.
            ASSERT_NO_FATAL_FAILURE(LoadLevel(level));
            // Its counts show before the start: the hits, the hearts and the shots row.
            const CatapultLevelConfig& drawn = manager->levels[static_cast<std::size_t>(level)];
            EXPECT_EQ(manager->countShots->text(), "0/" + std::to_string(drawn.HitsToWin()));
            EXPECT_EQ(engine::FindGameObject("HeartCount")->GetComponent<engine::Label>()->text(),
                      std::to_string(drawn.CountHits()));
            int dots = 0;
            for (const auto& icon : manager->availableShotsViews)
                dots += icon->ActiveSelf() ? 1 : 0;
            EXPECT_EQ(dots, drawn.CountHits());
            ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
            EXPECT_FALSE(engine::FindGameObject("StartPanel"));
            ASSERT_EQ(manager->HitsToWin(),
                      manager->levels[static_cast<std::size_t>(level)].HitsToWin());
            Seconds(0.6f);
            ASSERT_EQ(GameManager::CurrentGameState, CatapultGameState::Playing);
            ASSERT_NO_FATAL_FAILURE(Throw(stage.aimedPull, stage.degrees));
            EXPECT_EQ(manager->Hits(), 1);
            EXPECT_EQ(manager->countShots->text(), "1/" + std::to_string(manager->HitsToWin()));
            // The obstacles rest, so the shot is judged at once rather than after the timeout.
            Frames(2);
            EXPECT_EQ(manager->CountProjectiles(),
                      static_cast<int>(manager->projectilesPrefabs.size()) - 1);
            EXPECT_EQ(manager->AvailableShots(),
                      manager->levels[static_cast<std::size_t>(level)].CountHits());
        }
    }
}

// The length of the pull aims: thrown at the same angle, a short pull falls short, a middling
// one hits and the full one flies over.
TEST_F(SceneTest, ThePullsLengthDecidesWhetherALobReachesTheEasel) {
    for (const Stage& stage : kStages) {
        backend->Resize(stage.screen);
        const struct {
            float pull;  // in catapult scales
            bool hits;
        } cases[] = {
            {stage.shortPull, false}, {stage.aimedPull, true}, {Catapult::MAX_PULL, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << stage.name << " pull " << c.pull);
            ASSERT_NO_FATAL_FAILURE(LoadLevel(0));
            ASSERT_NO_FATAL_FAILURE(StartPlaying());
            ASSERT_NO_FATAL_FAILURE(Throw(c.pull, stage.degrees));
            EXPECT_EQ(manager->Hits(), c.hits ? 1 : 0);
        }
    }
}

// A phone turned during a game: the stage is set again for the new way up, the catapult and the
// easel both in view, and the lob aimed for it hits there.
TEST_F(SceneTest, TurningThePhoneMidGameSetsTheStageForTheNewWayUp) {
    backend->Resize(kStages[0].screen);
    ASSERT_NO_FATAL_FAILURE(LoadLevel(0));
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    int hits = 0;
    for (const Stage& stage : {kStages[1], kStages[0]}) {
        SCOPED_TRACE(stage.name);
        backend->Resize(stage.screen);
        // The next ball is loaded once the last shot has been judged.
        Seconds(1.0f);
        for (const char* name : {"Catapult", "EaselStand", "Easel"}) {
            for (const auto* picture :
                 engine::FindGameObject(name)->GetComponentsInChildren<engine::SpriteRenderer>()) {
                const engine::Rect r = picture->WorldBounds();
                for (const Vector2 corner :
                     {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y + r.height}}) {
                    const Vector2 p = Pixel(corner);
                    EXPECT_TRUE(p.x >= 0 && p.x <= stage.screen.x && p.y >= 0 &&
                                p.y <= stage.screen.y)
                        << picture->gameObject()->Name() << " at " << p.x << "," << p.y;
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(Throw(stage.aimedPull, stage.degrees));
        EXPECT_EQ(manager->Hits(), ++hits);
    }
}

// Gives level files a folder of their own by pointing the asset lookup at a directory inside the
// fixture's data folder, so a test writes the JSON and loads it by its relative path.
class LevelFileTest : public CatapultTest {
  protected:
    void SetUp() override {
        CatapultTest::SetUp();
        folder = dataDir / "assets";
        std::filesystem::create_directories(folder / "catapult");
        engine::AssetFolder::SetOverride(folder.string());
    }
    void TearDown() override {
        engine::AssetFolder::Reset();
        CatapultTest::TearDown();
    }
    void Write(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a Load that follows. Opening truncates the file, which lets one test write
        // several versions in turn.
        std::ofstream(folder / "catapult" / "level.json") << text;
    }
    std::filesystem::path folder;
};

TEST_F(LevelFileTest, ALevelFileGivesItsCountsAndAnObstacleTemplate) {
    // The crate leaves out its body and the rock its position, so the file exercises defaults as
    // well: a part without a body entry must come out dynamic.
    Write(R"({"hitsToWin": 2, "countHits": 3, "obstacles": {"name": "Set", "parts": [
        {"name": "Crate", "shape": "box", "size": [0.5, 0.8], "position": [1, 2], "rotation": 15},
        {"name": "Rock", "shape": "circle", "radius": 0.4, "body": "static", "active": false}]}})");
    const CatapultLevelConfig level = CatapultLevelConfig::Load("catapult/level.json");
    EXPECT_EQ(level.HitsToWin(), 2);
    EXPECT_EQ(level.CountHits(), 3);
    const GameObject* set = level.Obstacles();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsTemplate());
    EXPECT_EQ(set->Name(), "Set");
    ASSERT_EQ(set->ChildCount(), 2u);
    const GameObject* crate = set->GetChild(0);
    EXPECT_EQ(crate->LocalPosition(), engine::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(crate->LocalEulerAngles().z, 15.0f);
    EXPECT_EQ(crate->GetComponent<engine::BoxCollider2D>()->Size(), Vector2(0.5f, 0.8f));
    EXPECT_EQ(crate->GetComponent<engine::Rigidbody2D>()->BodyType(),
              engine::RigidbodyType2D::Dynamic);
    const GameObject* rock = set->GetChild(1);
    EXPECT_EQ(rock->GetComponent<engine::CircleCollider2D>()->Radius(), 0.4f);
    EXPECT_EQ(rock->GetComponent<engine::Rigidbody2D>()->BodyType(),
              engine::RigidbodyType2D::Static);
    EXPECT_FALSE(rock->ActiveSelf());
}

TEST_F(LevelFileTest, AFaultyLevelFileNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Each text holds a single fault, so the reported field can come from that fault alone. A
    // wrong shape or body is reported with its path, as in obstacles.parts[0].shape, while a size
    // with too few numbers is reported by its key.
    const Case cases[] = {
        {R"({"countHits": 1, "obstacles": {"name": "S", "parts": []}})", "hitsToWin"},
        {R"({"hitsToWin": 0, "countHits": 1, "obstacles": {"name": "S", "parts": []}})",
         "hitsToWin"},
        {R"({"hitsToWin": 1, "countHits": "two", "obstacles": {"name": "S", "parts": []}})",
         "countHits"},
        {R"({"hitsToWin": 1, "countHits": 1})", "obstacles"},
        {R"({"hitsToWin": 1, "countHits": 1, "obstacles": {"name": "S", "parts": [
            {"name": "P", "shape": "star"}]}})",
         "obstacles.parts[0].shape"},
        {R"({"hitsToWin": 1, "countHits": 1, "obstacles": {"name": "S", "parts": [
            {"name": "P", "shape": "box", "body": "floating"}]}})",
         "obstacles.parts[0].body"},
        {R"({"hitsToWin": 1, "countHits": 1, "obstacles": {"name": "S", "parts": [
            {"name": "P", "shape": "box", "size": [1]}]}})",
         "size"},
    };
    for (const Case& c : cases) {
        Write(c.text);
        try {
            CatapultLevelConfig::Load("catapult/level.json");
            // Reached when Load returns without throwing. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find("catapult/level.json"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace catapult_test
