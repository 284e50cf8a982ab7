/*
 * Steps one slingshot game through a state machine run by Update: load a projectile, wait for the
 * shot to settle, judge it, then load again or finish. StartGame resets the counts and must run
 * before Update does anything. Hits arrive separately through the easel's event, which counts them
 * and sets isHit; CheckCountShots reads that flag when the stage is still or the shot has timed
 * out, and picks the next state. A win or loss is recorded by the following Update.
 */
#include "catapult/GameManager.h"

#include <string>
#include <utility>

#include "catapult/Catapult.h"
#include "catapult/Easel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/PopupHooks.h"
#include "shell/SceneNames.h"
#include "sound/SoundManager.h"

CatapultGameState GameManager::CurrentGameState = CatapultGameState::Start;

namespace {

const char* StateName(CatapultGameState state) {
    switch (state) {
        case CatapultGameState::Start:
            return "Start";
        case CatapultGameState::ProjectileMovingToCatapult:
            return "ProjectileMovingToCatapult";
        case CatapultGameState::Playing:
            return "Playing";
        case CatapultGameState::Won:
            return "Won";
        case CatapultGameState::Lost:
            return "Lost";
    }
    return "?";
}

// Depth first, the node before its children; an inactive node hides its whole branch.
void CollectActive(engine::GameObject* go, std::vector<engine::Ref<engine::GameObject>>& out) {
    if (!go->ActiveInHierarchy())
        return;
    out.emplace_back(go);
    for (engine::GameObject* child : go->Children())
        CollectActive(child, out);
}

}  // namespace

void GameManager::Awake() {
    MainController::SettingsPause().Join(this, engine::PauseGate::Update);
}

void GameManager::Start() {
    if (easel)
        easel->OnProjectileHitEasel.Add(this, &GameManager::OnProjectileHitEasel);
    if (levels.empty())
        return;
    levelAhead_ = engine::Random::Range(0, static_cast<int>(levels.size()));
    ShowLevelCounts(levels[static_cast<std::size_t>(levelAhead_)]);
    SendHearts();
}

void GameManager::ShowLevelCounts(const CatapultLevelConfig& level) {
    availableShots = level.CountHits();
    hitsToWin = level.HitsToWin();
    ShowCountShots();
    // Views are only ever hidden here: with 5 views and 3 misses allowed, indexes 3 and 4 are
    // switched off and 0 to 2 keep the state they had.
    for (std::size_t i = 0; i < availableShotsViews.size(); ++i) {
        if (static_cast<int>(i) >= availableShots && availableShotsViews[i])
            availableShotsViews[i]->SetActive(false);
    }
}

void GameManager::OnDestroy() {
    if (easel)
        easel->OnProjectileHitEasel.Remove(this, &GameManager::OnProjectileHitEasel);
}

void GameManager::StartGame(int /*index*/) {
    if (levels.empty()) {
        engine::Log::Error("GameManager: no levels to play");
        return;
    }
    // Every configured level can come up; the first game plays the one drawn before it.
    const int drawn =
        levelAhead_ >= 0 ? levelAhead_ : engine::Random::Range(0, static_cast<int>(levels.size()));
    levelAhead_ = -1;
    const CatapultLevelConfig& level = levels[static_cast<std::size_t>(drawn)];
    hits = 0;
    obstacles.clear();
    currentIndexBlot = 0;
    isHit = false;

    // The static state may still hold what an earlier game left, so it goes back to Start before
    // gameSetUp lets Update act on it.
    CurrentGameState = CatapultGameState::Start;
    gameSetUp = true;
    if (catapult)
        catapult->SetEnabled(false);

    // Count minus one is the index of the prefab in use. Each judged shot costs a heart or follows
    // at least one hit, so a game takes at most hits to win plus misses allowed minus one: 3 and 3
    // can take 5 prefabs.
    countProjectiles = static_cast<int>(projectilesPrefabs.size());
    projectiles.clear();
    ShowLevelCounts(level);
    for (const auto& point : blotsPoints) {
        if (point && point->ChildCount() > 0)
            engine::Destroy(point->GetChild(0));
    }
    // Fisher-Yates shuffle: k may equal j, which leaves that point in place. Blots then take the
    // points in order from index 0, so they land at random without using a point twice.
    for (int j = static_cast<int>(blotsPoints.size()) - 1; j >= 1; --j) {
        const int k = engine::Random::Range(0, j + 1);
        std::swap(blotsPoints[static_cast<std::size_t>(j)],
                  blotsPoints[static_cast<std::size_t>(k)]);
    }
    SendHearts();
    CreateObstacles(level.Obstacles());
}

void GameManager::CreateObstacles(const engine::GameObject* obstaclesTemplate) {
    engine::GameObject* parent = obstaclesPoint.Get();
    if (parent && parent->ChildCount() > 0) {
        obstacles.clear();
        engine::Destroy(parent->GetChild(0));
    }
    if (!obstaclesTemplate)
        return;
    engine::GameObject* set = engine::Instantiate(obstaclesTemplate, parent);
    CollectActive(set, obstacles);
    // CollectActive puts the set's root first; it is dropped so that the list holds only the
    // active objects below it. An inactive root gives an empty list, hence the check.
    if (!obstacles.empty())
        obstacles.erase(obstacles.begin());
}

void GameManager::Update() {
    if (!gameSetUp)
        return;
    switch (CurrentGameState) {
        case CatapultGameState::Start:
            CreateProjectileForCatapult();
            break;
        // Nothing to do per frame: the tween's callback moves the game on to Playing. A finished
        // game is parked here too, so its result is recorded once.
        case CatapultGameState::ProjectileMovingToCatapult:
            break;
        case CatapultGameState::Playing:
            if (catapult && catapult->catapultState == CatapultState::ProjectileFly) {
                // The flight's own clock: time spent under a popup is no flight time, so a
                // shot is never judged in the frame the game goes on again.
                flightSeconds += engine::Time::DeltaTime();
                if (StoppedMovingOnStage() || flightSeconds > SHOT_TIMEOUT) {
                    flightSeconds = 0.0f;
                    catapult->SetEnabled(false);
                    CheckCountShots();
                }
            } else {
                flightSeconds = 0.0f;
            }
            break;
        case CatapultGameState::Won:
            Win();
            CurrentGameState = CatapultGameState::ProjectileMovingToCatapult;
            break;
        case CatapultGameState::Lost:
            MainController::RecordLoss(hits, 0, hitsIcon);
            CurrentGameState = CatapultGameState::ProjectileMovingToCatapult;
            break;
    }
}

void GameManager::CreateProjectileForCatapult() {
    // Set first, so that Update does not make another projectile on every following frame.
    CurrentGameState = CatapultGameState::ProjectileMovingToCatapult;
    // Needs countProjectiles to be at least 1: at() throws std::out_of_range for an index outside
    // the list, and -1 becomes a huge one when cast to size_t.
    const engine::GameObject* original =
        projectilesPrefabs.at(static_cast<std::size_t>(countProjectiles - 1)).Get();
    engine::GameObject* parent = catapult ? catapult->ProjectileWaitPosition.Get() : nullptr;
    engine::GameObject* projectile = engine::Instantiate(original, parent);
    if (!projectile)
        return;
    // It appears on the wait point itself, wherever the template was drawn.
    projectile->SetLocalPosition({0.0f, 0.0f, 0.0f});
    projectiles.emplace_back(projectile);

    // The new projectile swells to its size while it is being loaded; the catapult takes it
    // once it is whole.
    const engine::Vector3 size = projectile->LocalScale();
    projectile->SetLocalScale(size * 0.4f);
    engine::Ref<GameManager> self = this;
    engine::Ref<engine::GameObject> loaded = projectile;
    engine::Tween::Scale(projectile, size, LOAD_SECONDS).OnComplete([self, loaded] {
        GameManager* manager = self.Get();
        if (!manager || !loaded)
            return;
        CurrentGameState = CatapultGameState::Playing;
        if (manager->catapult) {
            manager->catapult->SetEnabled(true);
            manager->catapult->ProjectileToThrow = loaded;
        }
    });
}

bool GameManager::StoppedMovingOnStage() const {
    std::vector<engine::ObjectId> seen;
    auto moving = [&seen](const engine::Ref<engine::GameObject>& ref) {
        const engine::GameObject* go = ref.Get();
        // Empty references count as still, and so do objects without a Rigidbody2D. A repeated
        // object does too, because its first visit has already given the answer.
        if (!go)
            return false;
        for (const engine::ObjectId id : seen) {
            if (id == go->GetInstanceId())
                return false;
        }
        seen.push_back(go->GetInstanceId());
        const auto* body = go->GetComponent<engine::Rigidbody2D>();
        // Both sides are squared, which saves a root: a speed of 0.2 gives 0.04 and counts as
        // still, 0.3 gives 0.09 and counts as moving.
        return body && body->Velocity().SqrMagnitude() > MIN_VELOCITY;
    };
    for (const auto& go : obstacles) {
        if (moving(go))
            return false;
    }
    for (const auto& go : projectiles) {
        if (moving(go))
            return false;
    }
    return true;
}

void GameManager::OnProjectileHitEasel(engine::GameObject* /*projectile*/) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(hitSound);
    // A projectile that rolls in after its shot was judged still counts, but there may be no
    // blot or blot point left for it.
    const int blot = countProjectiles - 1;
    // countProjectiles drops only when a shot is judged, so during the flight the blot index
    // equals that of the prefab thrown: with 5 prefabs the first shot uses projectile 4 and blot
    // 4.
    if (blot >= 0 && blot < static_cast<int>(blotsPrefabs.size()) && currentIndexBlot >= 0 &&
        currentIndexBlot < static_cast<int>(blotsPoints.size())) {
        engine::GameObject* point = blotsPoints[static_cast<std::size_t>(currentIndexBlot)].Get();
        if (engine::GameObject* made =
                engine::Instantiate(blotsPrefabs[static_cast<std::size_t>(blot)].Get(), point)) {
            made->SetLocalPosition({0.0f, 0.0f, 0.0f});
            made->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        }
    }
    ++currentIndexBlot;
    // A flag, not a count: it spares the next shot to be judged from costing a heart, and for a
    // late hit that is the following shot. Winning is left to CheckCountShots.
    isHit = true;
    ++hits;
    ShowCountShots();
}

void GameManager::CheckCountShots() {
    --countProjectiles;
    // The flag decides whether a heart goes, and the win is tested before the hearts, so a target
    // reached wins even when none are left.
    if (isHit) {
        isHit = false;
    } else {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySound(missSound);
        --availableShots;
        SendHearts();
    }
    // At least, not exactly: a projectile that rolls onto the easel after its shot was judged
    // adds a hit of its own, and the count could step past the target.
    if (hits >= hitsToWin) {
        CurrentGameState = CatapultGameState::Won;
    } else if (availableShots > 0) {
        // Back to Idle before the next load: left at ProjectileFly, the new projectile would be
        // treated as a shot in flight as soon as Playing began.
        if (catapult)
            catapult->catapultState = CatapultState::Idle;
        CreateProjectileForCatapult();
    } else {
        CurrentGameState = CatapultGameState::Lost;
    }
}

void GameManager::Win() {
    if (catapult)
        catapult->catapultState = CatapultState::Idle;
    // Pays for the hits made, not for the target: 4 hits on a target of 3 earn 4000.
    MainController::RecordWin(hits * COINS_PER_HIT);
}

void GameManager::ShowCountShots() {
    if (countShots)
        countShots->SetText(std::to_string(hits) + "/" + std::to_string(hitsToWin));
}

void GameManager::SendHearts() {
    if (MainController* controller = MainController::Instance())
        controller->OnChangeCountHearts.Raise(availableShots);
}

void GameManager::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(catapult);
    map.Remap(easel);
    map.Remap(countShots);
    map.Remap(obstaclesPoint);
    for (auto& ref : blotsPoints)
        map.Remap(ref);
    for (auto& ref : availableShotsViews)
        map.Remap(ref);
}

void GameManager::Describe(engine::StateWriter& out) const {
    out.Field("CurrentGameState", StateName(CurrentGameState));
    out.Field("hits", hits);
    out.Field("hitsToWin", hitsToWin);
    out.Field("availableShots", availableShots);
    out.Field("countProjectiles", countProjectiles);
    out.Field("currentIndexBlot", currentIndexBlot);
}
