/*
 * Turns a drawn layout into bottles with coins, then reads taps in pairs: the first selects a
 * bottle, the second pours from it or puts it down. The lists bottles, shares_ and restYs_ share
 * one index per bottle, so they are filled and cleared together. Places are kept as shares of half
 * the view's width, from which Update can spread the row again when the view changes. The win test
 * is reached either from a bottle's own report or from Update while awaitingRest_ is set, and
 * endGame keeps a win from being recorded twice.
 */
#include "colorsort/WaterColorSortPuzzleController.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/PopupHooks.h"
#include "shell/SceneNames.h"
#include "sound/SoundManager.h"

namespace {

constexpr float kLift = 0.6f;

// Half the visible width in world units, as the main camera shows it now.
float HalfViewWidth() {
    // Without a camera the half width is 0, which FollowTheViewWidth takes as "no view yet" and
    // leaves the row alone.
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->orthographicSize() * camera->aspect() : 0.0f;
}

}  // namespace

// The caller must append the result to bottles before making the next one: the name comes from the
// current size, and the share and rest height pushed here must keep the same index as the bottle.
Bottle* WaterColorSortPuzzleController::MakeBottle(float xInHalfWidths) {
    engine::GameObject* go = engine::Instantiate(bottlePrefab.Get(), gameObject());
    // Numbered from the left, so that a bottle can be named in logs and scripts.
    go->SetName(bottlePrefab->Name() + std::to_string(bottles.size() + 1));
    placedForHalfWidth_ = HalfViewWidth();
    go->SetPosition({xInHalfWidths * placedForHalfWidth_, bottlesPositionsY, 0.0f});
    shares_.push_back(xInHalfWidths);
    restYs_.push_back(bottlesPositionsY);
    Bottle* bottle = go->GetComponent<Bottle>();
    // Under the settings popup the bottles are not tapped: the pour, the sounds and the
    // selection all wait.
    MainController::SettingsPause().Join(bottle, engine::PauseGate::Pointer);
    return bottle;
}

// Upright with five bottles and a half width of 3, top is 3: the upper row has shares -2/3, 0, 2/3
// and stands at x = -2, 0, 2, while the lower two have shares -1/3, 1/3 and stand at -1, 1, in the
// gaps.
engine::Vector2 WaterColorSortPuzzleController::RowPlace(std::size_t i, float halfWidth,
                                                         bool upright) const {
    const std::size_t n = shares_.size();
    if (!upright || uprightRowRise <= 0.0f || n < 2)
        return {shares_[i] * halfWidth, bottlesPositionsY};
    // The upper row takes the first half (the larger one), each row spread evenly at the pitch
    // of the upper one.
    const std::size_t top = (n + 1) / 2;
    const bool above = i < top;
    const std::size_t j = above ? i : i - top;
    const std::size_t m = above ? top : n - top;
    const float share =
        (static_cast<float>(j) - static_cast<float>(m - 1) / 2.0f) * 2.0f / static_cast<float>(top);
    return {share * halfWidth, bottlesPositionsY + (above ? uprightRowRise : 0.0f)};
}

void WaterColorSortPuzzleController::FollowTheViewWidth() {
    const float halfWidth = HalfViewWidth();
    const engine::Camera* camera = engine::Camera::main();
    const bool upright = camera && camera->aspect() < 1.0f;
    if (bottles.empty() || halfWidth <= 0.0f)
        return;
    // A new row is placed at once; a turned or resized view waits until nothing moves.
    const bool newRow = placedCount_ != bottles.size();
    const bool viewChanged =
        std::fabs(halfWidth - placedForHalfWidth_) >= 1e-4f || upright != placedUpright_;
    // A running tween heads for a target worked out from the old place, so moving a bottle under
    // it would let the tween drag it back.
    if (!newRow && (!viewChanged || engine::Tweens::PlayingCount() != 0))
        return;
    placedForHalfWidth_ = halfWidth;
    placedUpright_ = upright;
    placedCount_ = bottles.size();
    for (std::size_t i = 0; i < bottles.size() && i < shares_.size(); ++i) {
        if (Bottle* bottle = bottles[i].Get()) {
            const engine::Vector2 place = RowPlace(i, halfWidth, upright);
            engine::Vector3 at = bottle->gameObject()->Position();
            at.x = place.x;
            // A lifted bottle stays lifted above its new place.
            at.y = place.y + (at.y - restYs_[i]);
            // Overwritten only after the lift was measured against the old rest height: a bottle
            // at 0.6 over rest 0 goes to 2.1 when the new rest is 1.5. SetRestY then makes the
            // next lowering end at 1.5 too.
            restYs_[i] = place.y;
            bottle->gameObject()->SetPosition(at);
            bottle->SetRestY(place.y);
        }
    }
}

void WaterColorSortPuzzleController::Unsubscribe(Bottle* bottle) {
    bottle->OnBottleClick.Remove(this, &WaterColorSortPuzzleController::OnBottleClick);
    bottle->OnCompleteMoving.Remove(this, &WaterColorSortPuzzleController::OnCompleteMoving);
}

void WaterColorSortPuzzleController::CreateAndFillBottles(int /*level*/) {
    // Every shipped layout is proven solvable, so any of them may come up.
    const int count = static_cast<int>(levels.size());
    const int index = engine::Random::Range(0, count);
    // Picked before the old row is torn down, so an index out of range throws with that row still
    // in place.
    const WaterColorSortPuzzleConfig& config = levels.at(static_cast<std::size_t>(index));

    for (const engine::Ref<Bottle>& old : bottles) {
        if (Bottle* b = old.Get()) {
            Unsubscribe(b);
            engine::Destroy(b->gameObject());
        }
    }
    bottles.clear();
    shares_.clear();
    restYs_.clear();

    const int n = config.AmountBottles();
    // For n = 5 the pitch is 0.1 + 0.2 = 0.3, giving shares -0.6, -0.3, 0, 0.3 and 0.6.
    for (int i = 0; i < n; ++i) {
        // Only a row of five is centred: the third bottle always stands in the middle.
        const float x = (1.0f / 10.0f + 1.0f / static_cast<float>(n)) * static_cast<float>(i - 2);
        bottles.emplace_back(MakeBottle(x));
    }
    for (int i = 0; i < n; ++i) {
        Bottle* bottle = bottles[static_cast<std::size_t>(i)].Get();
        bottle->OnBottleClick.Add(this, &WaterColorSortPuzzleController::OnBottleClick);
        bottle->OnCompleteMoving.Add(this, &WaterColorSortPuzzleController::OnCompleteMoving);
        // Layouts mix colours, so the coins go in without the stacking rule; under it gold,
        // silver, gold, brown would keep only the two golds.
        for (CoinColor c : config.Bottles().at(static_cast<std::size_t>(i)).coins)
            bottle->FillUpFillUpBottle(c);
    }
    FollowTheViewWidth();
}

void WaterColorSortPuzzleController::CreateStandartLevel() {
    bottles.clear();
    shares_.clear();
    restYs_.clear();
    for (int i = -2; i <= 2; ++i)
        bottles.emplace_back(MakeBottle((1.0f / 5.0f + 1.0f / 10.0f) * static_cast<float>(i)));

    using C = CoinColor;
    // Indexed by bottle, so it needs an entry for each of the five made above, even the one left
    // empty.
    const std::vector<CoinColor> fills[] = {
        {C::gold, C::gold, C::gold, C::gold},
        {C::gold},
        {C::silver, C::silver, C::silver, C::silver},
        {C::silver},
        {},
    };
    for (std::size_t i = 0; i < bottles.size(); ++i) {
        Bottle* bottle = bottles[i].Get();
        bottle->OnBottleClick.Add(this, &WaterColorSortPuzzleController::OnBottleClick);
        for (CoinColor c : fills[i])
            bottle->FillUpFillUpBottle(c);
    }
    FollowTheViewWidth();
}

void WaterColorSortPuzzleController::OnBottleClick(Bottle* bottle) {
    if (endGame)
        return;

    if (selectedBottle) {
        if (selectedBottle == bottle) {
            PlaySound(selectBottle);
        } else {
            selectedBottle->TransferColors(bottle);
            // Set even if the pour moved nothing; Update then tests once the lowering started
            // below has ended.
            awaitingRest_ = true;
            PlaySound(transformCoins);
        }
        DeselectBottle();
        return;
    }

    selectedBottle = bottle;
    PlaySound(selectBottle);
    bottle->Move(kLift);
}

void WaterColorSortPuzzleController::DeselectBottle() {
    if (!selectedBottle)
        return;
    // Any value that is not positive sends the bottle to its rest height, so a lift cut short
    // still comes down to the right place.
    selectedBottle->Move(-kLift);
    selectedBottle.Reset();
}

bool WaterColorSortPuzzleController::IsGameOver() const {
    for (const engine::Ref<Bottle>& ref : bottles) {
        const Bottle* bottle = ref.Get();
        // Empty bottles do not count against a win, but three golds alone do: one colour is not
        // enough, the bottle must also be full.
        if (!bottle || bottle->IsEmpty())
            continue;
        if (!bottle->IsFull() || !bottle->IsOneColor())
            return false;
    }
    return true;
}

void WaterColorSortPuzzleController::Update() {
    if (awaitingRest_ && engine::Tweens::PlayingCount() == 0)
        OnCompleteMoving();
    FollowTheViewWidth();
}

void WaterColorSortPuzzleController::OnCompleteMoving() {
    // If something still moves the flag stays up, and Update asks again later.
    if (engine::Tweens::PlayingCount() == 0)
        awaitingRest_ = false;
    if (!IsGameOver() || endGame)
        return;
    engine::Time::SetTimeScale(0.0f);
    // Set before the win is recorded, so a later call returns above instead of paying again.
    endGame = true;

    MainController::RecordWin(score);
}

void WaterColorSortPuzzleController::PlaySound(engine::AudioClip* clip) const {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(clip);
}

void WaterColorSortPuzzleController::OnDestroy() {
    // The bottles' events hold this object as their listener, so it must be taken off before it is
    // gone.
    for (const engine::Ref<Bottle>& ref : bottles) {
        if (Bottle* bottle = ref.Get())
            Unsubscribe(bottle);
    }
    bottles.clear();
    shares_.clear();
    restYs_.clear();
    bottlePrefab.Reset();
    selectedBottle.Reset();
}

void WaterColorSortPuzzleController::Describe(engine::StateWriter& out) const {
    out.Field("bottles", static_cast<int>(bottles.size()));
    out.Field("selectedBottle", selectedBottle ? selectedBottle->Name() : std::string());
    out.Field("endGame", endGame);
    out.Field("score", score);
}
