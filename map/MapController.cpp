#include "map/MapController.h"

#include "engine/anim/Animator.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"
#include "sound/SoundManager.h"

namespace {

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
