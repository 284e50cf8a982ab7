/*
 * Turns the count of completed scenes into open and locked places, and carries taps on them to a
 * scene switch, a match-3 start or a shaken cloud. Awake joins the settings pause group, which the
 * click handlers then query through Paused before acting. The shake is spread over frames:
 * OnLockedPlaceTap records the cloud and its resting position, Update moves it, and EndShake puts
 * it back.
 */
#include "map/MapController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"
#include "sound/SoundManager.h"

namespace {

// Button and clouds get opposite states: an open place has a tappable button and hidden clouds, a
// locked one the reverse. Empty references are skipped.
void SetPlaceOpen(const MapController::ProgressLevel& place, bool open) {
    if (place.Button)
        place.Button->SetInteractable(open);
    for (const auto& cloud : place.Clouds) {
        if (cloud)
            cloud->SetActive(!open);
    }
}

}  // namespace

void MapController::Awake() {
    MainController::SettingsPause().Join(this, engine::PauseGate::None);
}

void MapController::Start() {
    const GameData* data = GameData::Instance();
    // Without game data or a saved scene list the count is 0, so the first place is open and
    // flashes.
    const int n = data && data->SavingScenes ? static_cast<int>(data->SavingScenes->Count()) : 0;
    const int count = static_cast<int>(progress.size());
    for (const ProgressLevel& place : progress)
        SetPlaceOpen(place, true);
    if (n < count) {
        const ProgressLevel& next = progress[static_cast<std::size_t>(n)];
        if (next.Button) {
            if (auto* animator = next.Button->gameObject()->GetComponent<engine::Animator>())
                animator->SetTrigger("Flash");
        }
    }
    // With 5 places and n = 2, places 0 and 1 are done, 2 flashes, and this loop locks 4 and 3.
    // Once n reaches the last index or goes beyond it, nothing is locked.
    for (int i = count - 1; i >= n + 1; --i)
        SetPlaceOpen(progress[static_cast<std::size_t>(i)], false);
}

bool MapController::Paused() const {
    return engine::PauseGroup::IsPaused(this);
}

void MapController::OpenPlace(const SceneNames::Flow& place) {
    if (place.level > 0)
        OnMatch3Click(place.level);
    else
        OnPlaceClick(place.name);
}

void MapController::OnPlaceClick(const std::string& sceneName) {
    if (Paused())
        return;
    if (engine::SceneManager::BuildIndexOf(sceneName) < 0) {
        // A scene that is not in the game: the closing curtain would cover the map for good
        // with nothing behind it to open. The direct load logs the unknown name; the map stays.
        engine::SceneManager::LoadScene(sceneName);
    } else {
        SceneTransition::SwitchToScene(sceneName);
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(buttonSound);
}

void MapController::OnMatch3Click(int level) {
    if (Paused())
        return;
    if (MainController* controller = MainController::Instance())
        controller->StartMatch3Game(level);
}

void MapController::OnLockedPlaceTap(engine::GameObject* cloud) {
    if (Paused() || cloud == nullptr)
        return;
    // Checked before the sound, so a cloud that cannot be shaken gives no answer at all.
    auto* rect = cloud->GetComponent<engine::RectTransform>();
    if (rect == nullptr)
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(lockedSound);
    // One shake at a time: an earlier one ends first, back in place, so no cloud drifts.
    EndShake();
    shaking = rect;
    shakeRest = rect->AnchoredPosition();
    shakeTime = 0.0f;
}

void MapController::Update() {
    engine::RectTransform* rect = shaking.Get();
    if (rect == nullptr)
        return;
    shakeTime += engine::Time::DeltaTime();
    // Ending through EndShake sets the exact resting position instead of leaving the cloud at its
    // last offset.
    if (shakeTime >= SHAKE_SECONDS) {
        EndShake();
        return;
    }
    // A few quick swings that die away.
    const float fade = 1.0f - shakeTime / SHAKE_SECONDS;
    const float swing = std::sin(shakeTime * SHAKE_SWINGS_PER_SECOND * 2.0f * 3.14159265f);
    // The offset is added to the stored rest, not to the current position, so frames don't
    // accumulate. At 0.1 s the fade is 0.67 and the swing sin(1.2 turns) = 0.95, which puts the
    // cloud about 8.9 to the right.
    rect->SetAnchoredPosition(shakeRest + engine::Vector2{SHAKE_REACH * fade * swing, 0.0f});
}

void MapController::EndShake() {
    // With no shake running there is nothing to put back, so a first tap can call this too.
    if (engine::RectTransform* rect = shaking.Get())
        rect->SetAnchoredPosition(shakeRest);
    shaking = nullptr;
}

void MapController::RemapReferences(const engine::ObjectMap& map) {
    for (ProgressLevel& place : progress) {
        map.Remap(place.Button);
        for (auto& cloud : place.Clouds)
            map.Remap(cloud);
    }
}

void MapController::Describe(engine::StateWriter& out) const {
    out.Field("places", static_cast<int>(progress.size()));
}
