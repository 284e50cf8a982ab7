/*
 * Runs a catching game in which items appear at the top at random intervals and are taken by a
 * basket or a bottom catcher. Update counts down to the next spawn and draws an item from one of
 * the pools, one pool per prefab; the two trigger events then score it, cost a life where due and
 * hand it back. Reaching the target score or zero lives calls EndGame, which stops time and sets
 * endGame, after which spawning and both handlers do nothing. Start must come first, since it
 * builds the pools and subscribes to the triggers.
 */
#include "catchgame/ArcanoidGame.h"

#include <string>

#include "catchgame/ElementTriggerEnter.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/PopupHooks.h"
#include "shell/SceneNames.h"
#include "sound/SoundManager.h"

namespace {

void PlayEffect(engine::AudioClip* clip) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(clip);
}

void ReturnToPool(ArcanoidGameElement* element) {
    // The element does not own its pool, so once OnDestroy has dropped the pools the lock fails
    // and nothing is returned.
    if (std::shared_ptr<ArcanoidItemPool> pool = element->objectPool.lock())
        pool->Release(engine::Ref<engine::GameObject>(element->gameObject()));
}

// The label must be set: callers test textLives first, while the good and bad score labels are
// used untested and so are required.
void Show(const engine::Ref<engine::Label>& label, int value) {
    label->SetText(std::to_string(value));
}

}  // namespace

void ArcanoidGame::Awake() {
    MainController::SettingsPause().Join(this, engine::PauseGate::Update);
}

void ArcanoidGame::Start() {
    goodItemsPools.clear();
    for (const engine::Ref<engine::GameObject>& item : goodCollectItems)
        goodItemsPools.push_back(MakePool(item));
    badItemsPools.clear();
    for (const engine::Ref<engine::GameObject>& item : badCollectItems)
        badItemsPools.push_back(MakePool(item));

    nextSpawn = engine::Random::Range(0.1f, spawnTime);

    if (basket)
        basket->OnTriggerElement.Add(this, &ArcanoidGame::OnBasketGetElement);
    if (bottomCatch)
        bottomCatch->OnTriggerElement.Add(this, &ArcanoidGame::OnBottomCatch);

    if (textLives)
        Show(textLives, lives);
    ShowScore();
}

// The lambdas are, in order, how the pool makes, issues, takes back and disposes of an item. The
// first captures this, so the pool must not make items once the game is gone.
std::shared_ptr<ArcanoidItemPool> ArcanoidGame::MakePool(
    const engine::Ref<engine::GameObject>& item) {
    using Item = engine::Ref<engine::GameObject>;
    // Items are made under this game's object, so they leave with its scene.
    return std::make_shared<ArcanoidItemPool>(
        [this, item] { return Item(CreateNewGameElement(item.Get(), gameObject())); },
        [](Item& go) {
            if (go)
                go->SetActive(true);
        },
        [](Item& go) {
            if (go)
                go->SetActive(false);
        },
        [](Item& go) { engine::Destroy(go); }, false, POOL_CAPACITY, POOL_MAX_SIZE);
}

engine::GameObject* ArcanoidGame::CreateNewGameElement(const engine::GameObject* item,
                                                       engine::GameObject* parent) {
    return engine::Instantiate(item, parent);
}

// Triggers can still arrive while the settings popup stops Update, so the handlers have to ask for
// themselves.
bool ArcanoidGame::Ignoring() const {
    return endGame || engine::PauseGroup::IsPaused(this);
}

void ArcanoidGame::Update() {
    // Under the settings the world does not call this at all.
    if (endGame || !isStartGame)
        return;
    // The test comes before the subtraction: with 0.03 s left and frames of 0.02 s the timer goes
    // to 0.01, then -0.01, and the third call spawns.
    if (nextSpawn <= 0.0f)
        SpawnItem();
    nextSpawn -= engine::Time::DeltaTime();
}

void ArcanoidGame::SpawnItem() {
    // Good or bad is about an even draw, however many prefabs each list has. Both lists need at
    // least one, as at() throws std::out_of_range on an empty list.
    const bool good = engine::Random::Value() > 0.5f;
    const auto& pools = good ? goodItemsPools : badItemsPools;
    const int index = engine::Random::Range(0, static_cast<int>(pools.size()));
    const std::shared_ptr<ArcanoidItemPool> pool = pools.at(static_cast<std::size_t>(index));

    const engine::Ref<engine::GameObject> item = pool->Get();
    auto* element = item->GetComponent<ArcanoidGameElement>();
    element->objectPool = pool;
    PlayEffect(element->elementType == ArcanoidGameElementType::Bad ? fallPearSound
                                                                    : fallAppleSound);
    const float x = engine::Random::Range(fieldLeft, fieldRight);
    item->SetPosition({x, fieldTop, 0.0f});

    nextSpawn = engine::Random::Range(0.1f, spawnTime);
}

void ArcanoidGame::OnBasketGetElement(ArcanoidGameElement* gameElement) {
    // An item ignored here is not returned to its pool; under the popup that is left to the bottom
    // catcher.
    if (Ignoring())
        return;
    PlayEffect(caughtSound);
    ReturnToPool(gameElement);
    if (gameElement->elementType == ArcanoidGameElementType::Bad) {
        ++badScore;
        Show(textBadScore, badScore);
        SpendLive();
    } else {
        ++goodScore;
        Show(textGoodScore, goodScore);
        Collect();
    }
    ShowScore();
}

void ArcanoidGame::OnBottomCatch(ArcanoidGameElement* gameElement) {
    if (endGame)
        return;
    // Under the settings popup a miss costs nothing, but the item still goes back to its pool:
    // left out it would fall for ever and never be issued again.
    if (!Ignoring() && gameElement->elementType == ArcanoidGameElementType::Good)
        SpendLive();
    ReturnToPool(gameElement);
}

void ArcanoidGame::SpendLive() {
    PlayEffect(missSound);
    --lives;
    // EndGame comes before the recording, so endGame already blocks further triggers. The label is
    // updated after both and still shows the last life gone.
    if (lives <= 0) {
        EndGame();
        MainController::RecordLoss(goodScore, 0, goodScoreIcon);
    }
    if (textLives)
        Show(textLives, lives);
}

void ArcanoidGame::Collect() {
    if (goodScore < needCollectToWin)
        return;
    EndGame();

    MainController::RecordWin(goodScore * 1000);
}

void ArcanoidGame::EndGame() {
    engine::Time::SetTimeScale(0.0f);
    endGame = true;
    // Snapshot: returning an item may destroy it (a full pool).
    std::vector<engine::Ref<engine::GameObject>> items(gameObject()->Children().begin(),
                                                       gameObject()->Children().end());
    for (const engine::Ref<engine::GameObject>& item : items) {
        auto* element = item ? item->GetComponent<ArcanoidGameElement>() : nullptr;
        // Items still above playTop go back and vanish, while those lower down stay frozen where
        // they are. Inactive ones are already in a pool and must not be released a second time.
        if (element != nullptr && item->ActiveSelf() && item->Position().y > playTop)
            ReturnToPool(element);
    }
}

void ArcanoidGame::ShowScore() const {
    if (textScore)
        textScore->SetText(std::to_string(goodScore) + "/" + std::to_string(needCollectToWin));
}

void ArcanoidGame::Pause() {
    engine::Time::SetTimeScale(engine::Time::TimeScale() >= 1.0f ? 0.0f : 1.0f);
}

void ArcanoidGame::OnClickNextLevel() {
    // EndGame leaves the time scale at 0, so after a finished game this toggle sets time running
    // again.
    Pause();
}

void ArcanoidGame::OnDestroy() {
    // The items are this object's children and are destroyed first; the pools skip those
    // and destroy whatever inactive items are still there.
    for (const auto& pool : goodItemsPools)
        pool->Dispose();
    for (const auto& pool : badItemsPools)
        pool->Dispose();
    goodItemsPools.clear();
    badItemsPools.clear();
    // Must precede the Reset calls below: with the reference emptied, the handler could not be
    // removed and would be left pointing to a destroyed game.
    if (basket)
        basket->OnTriggerElement.Remove(this, &ArcanoidGame::OnBasketGetElement);
    if (bottomCatch)
        bottomCatch->OnTriggerElement.Remove(this, &ArcanoidGame::OnBottomCatch);
    basket.Reset();
    bottomCatch.Reset();
    textGoodScore.Reset();
    textBadScore.Reset();
    textLives.Reset();
    textScore.Reset();
}

void ArcanoidGame::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(textGoodScore);
    map.Remap(textBadScore);
    map.Remap(textLives);
    map.Remap(textScore);
    map.Remap(basket);
    map.Remap(bottomCatch);
}

void ArcanoidGame::Describe(engine::StateWriter& out) const {
    out.Field("lives", lives);
    out.Field("needCollectToWin", needCollectToWin);
    out.Field("goodScore", goodScore);
    out.Field("badScore", badScore);
    out.Field("nextSpawn", nextSpawn);
    out.Field("endGame", endGame);
    out.Field("isStartGame", isStartGame);
    out.Field("spawnTime", spawnTime);
}
