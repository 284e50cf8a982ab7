#pragma once
// The catch game: good and bad items fall from the top at random places and random pauses; the
// basket scores the good ones it catches, and a caught bad item or a missed good one costs a
// life. Enough good catches win (the scene is recorded and paid), no lives left loses. Items
// come from one pool per template and go back to it when they are caught or reach the floor.

#include <limits>
#include <memory>
#include <vector>

#include "catchgame/ArcanoidGameElement.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace engine {
class AudioClip;
class Sprite;
}  // namespace engine

class ElementTriggerEnter;

class ArcanoidGame : public engine::ComponentT<ArcanoidGame> {
  public:
    /// Settings of every item pool: room reserved up front, and inactive items kept at most.
    static constexpr int POOL_CAPACITY = 5;
    static constexpr int POOL_MAX_SIZE = 10;

    engine::Ref<engine::Label> textGoodScore;
    engine::Ref<engine::Label> textBadScore;
    engine::Ref<engine::Label> textLives;  // optional
    engine::Ref<engine::Label> textScore;  // optional: "{goodScore}/{needCollectToWin}"
    engine::Ref<ElementTriggerEnter> basket;
    engine::Ref<ElementTriggerEnter> bottomCatch;
    std::vector<engine::Ref<engine::GameObject>> goodCollectItems;
    std::vector<engine::Ref<engine::GameObject>> badCollectItems;
    float fieldTop = 0.0f;
    /// World height of the top of what the player sees clear of cut-outs: an item above it has
    /// not come into play yet, and the end of the game takes it away rather than leave it
    /// hanging under a notch.
    float playTop = std::numeric_limits<float>::infinity();
    float fieldLeft = 0.0f;
    float fieldRight = 0.0f;
    float spawnTime = 5.0f;
    int lives = 5;
    int needCollectToWin = 10;
    std::vector<std::shared_ptr<ArcanoidItemPool>> goodItemsPools;
    std::vector<std::shared_ptr<ArcanoidItemPool>> badItemsPools;
    float nextSpawn = 0.0f;
    int badScore = 0;
    int goodScore = 0;
    bool endGame = false;
    bool isStartGame = false;
    engine::AudioClip* fallAppleSound = nullptr;
    engine::AudioClip* fallPearSound = nullptr;
    engine::AudioClip* caughtSound = nullptr;
    /// Played when a heart is lost: a bad item caught or a good one missed (scene setting).
    engine::AudioClip* missSound = nullptr;
    /// Shown beside the number of good items caught on the loss popup.
    engine::Sprite* goodScoreIcon = nullptr;

    void StartGame() { isStartGame = true; }
    /// Stops the game clock, or starts it again.
    void Pause();
    void OnClickNextLevel();
    /// The pools' way of making an item: a copy of the template under `parent`.
    engine::GameObject* CreateNewGameElement(const engine::GameObject* item,
                                             engine::GameObject* parent);
    void OnBasketGetElement(ArcanoidGameElement* gameElement);
    void OnBottomCatch(ArcanoidGameElement* gameElement);
    void Collect();
    void SpendLive();

    /// Joins the settings pause: under the popup nothing falls; the sensors' callbacks ask.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "ArcanoidGame"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    std::shared_ptr<ArcanoidItemPool> MakePool(const engine::Ref<engine::GameObject>& item);
    void SpawnItem();
    /// Caught, missed, or the game left: nothing to do while it is over or paused.
    bool Ignoring() const;
    void ShowScore() const;
    /// The game is over: time stops, and what is still coming in goes back to its pool.
    void EndGame();
};
