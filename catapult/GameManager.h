#pragma once
// Runs one catapult game: draws a level, lays out its obstacles, loads the catapult with one
// projectile after another, counts hits on the easel (a paint blot for each) and misses (a
// heart each), and ends with a win (coins, progress, save) or a loss through the shared popups.

#include <vector>

#include "catapult/CatapultGameState.h"
#include "catapult/CatapultLevelConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class GameObject;
class Label;
class Sprite;
}  // namespace engine

class Catapult;
class Easel;

class GameManager : public engine::ComponentT<GameManager> {
  public:
    /// Squared speed above which a body counts as moving.
    static constexpr float MIN_VELOCITY = 0.05f;
    /// Seconds after the release at which a shot is judged even if things still move.
    static constexpr float SHOT_TIMEOUT = 5.0f;
    /// Seconds between making a projectile and handing it to the catapult.
    static constexpr float LOAD_SECONDS = 0.5f;
    /// Coins paid per hit on a win.
    static constexpr int COINS_PER_HIT = 1000;

    // Scene settings.
    std::vector<CatapultLevelConfig> levels;
    engine::Ref<Catapult> catapult;
    /// Used from the last to the first, one per shot.
    std::vector<engine::Ref<engine::GameObject>> projectilesPrefabs;
    engine::Ref<Easel> easel;
    /// The blot of a hit has the index of the projectile that made it.
    std::vector<engine::Ref<engine::GameObject>> blotsPrefabs;
    std::vector<engine::Ref<engine::GameObject>> blotsPoints;
    std::vector<engine::Ref<engine::GameObject>> availableShotsViews;
    engine::Ref<engine::Label> countShots;
    engine::Ref<engine::GameObject> obstaclesPoint;
    engine::AudioClip* hitSound = nullptr;
    /// Played when a shot is judged a miss (scene setting).
    engine::AudioClip* missSound = nullptr;
    /// Shown beside the number of hits on the loss popup.
    engine::Sprite* hitsIcon = nullptr;

    /// Shared by the whole run: a reloaded scene finds the state the last game left.
    static CatapultGameState CurrentGameState;

    /// Sets up a new game (the argument is not used).
    void StartGame(int index);
    /// A projectile reached the easel.
    void OnProjectileHitEasel(engine::GameObject* projectile);

    void CreateObstacles(const engine::GameObject* obstaclesTemplate);
    void CreateProjectileForCatapult();
    /// Nothing of the obstacle set or the projectiles moves faster than MIN_VELOCITY.
    bool StoppedMovingOnStage() const;
    /// The shot is over: count a miss if it did not hit, then win, lose or load the next one.
    void CheckCountShots();

    // What the game stands at, for the scene's dump and for tests.
    int AvailableShots() const { return availableShots; }
    int HitsToWin() const { return hitsToWin; }
    int Hits() const { return hits; }
    int CountProjectiles() const { return countProjectiles; }
    int CurrentIndexBlot() const { return currentIndexBlot; }
    bool IsHit() const { return isHit; }
    const std::vector<engine::Ref<engine::GameObject>>& Projectiles() const { return projectiles; }
    const std::vector<engine::Ref<engine::GameObject>>& Obstacles() const { return obstacles; }

    /// Joins the settings pause: under the popup the game does not advance.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;

    const char* TypeName() const override { return "GameManager"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    void ShowCountShots();
    void SendHearts();
    void Win();
    /// Takes the level's counts and shows them: the hits counter, the shots row, the hearts.
    void ShowLevelCounts(const CatapultLevelConfig& level);

    int availableShots = 0;
    int hitsToWin = 0;
    std::vector<engine::Ref<engine::GameObject>> projectiles;
    std::vector<engine::Ref<engine::GameObject>> obstacles;
    int hits = 0;
    int currentIndexBlot = 0;
    bool isHit = false;
    int countProjectiles = 0;
    // Set by StartGame: until then the shared state belongs to an earlier game.
    bool gameSetUp = false;
    float flightSeconds = 0.0f;  // of the shot in the air
    // The level drawn before the first frame, so that its counts show under the start panel;
    // the first StartGame plays it (-1: none waiting).
    int levelAhead_ = -1;
};
