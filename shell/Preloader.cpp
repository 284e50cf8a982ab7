/*
 * Chooses the next scene on the first Update and schedules its load once; isLoadScene keeps later
 * frames from scheduling another.
 */
#include "shell/Preloader.h"

#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "shell/GameData.h"

void Preloader::Awake() {
    isLoadScene = false;
    if (engine::Application::IsMobilePlatform()) {
        engine::Application::SetTargetFrameRate(60);
    }
}

void Preloader::Update() {
    if (isLoadScene) {
        return;
    }
    GameData* data = GameData::Instance();
    // Without GameData the player counts as new.
    const bool anyCompleted = data != nullptr && data->SavingScenes->Count() > 0;
    LoadScene(anyCompleted ? SCENE_MAP : SceneNames::FIRST_CUT_SCENE);
    isLoadScene = true;
}

void Preloader::LoadScene(const std::string& nameScene) {
    // The name is captured by value because the routine outlives this call.
    engine::Scheduler::Start(this, engine::Routine().Wait(LOAD_DELAY).Then([nameScene] {
        engine::SceneManager::LoadScene(nameScene);
    }));
}
