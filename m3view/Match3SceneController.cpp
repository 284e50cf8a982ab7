/*
 * Handles the level's two buttons, restart and leave, each by restoring normal time and then
 * loading a scene.
 */
#include "m3view/Match3SceneController.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "shell/SceneNames.h"

namespace Tovrel::VantleMatch3Game {

void Match3SceneController::OnAgainClickButton() {
    // Reset before loading, so a changed scale isn't carried along.
    engine::Time::SetTimeScale(1.0f);
    if (engine::Scene* active = engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadScene(active->BuildIndex());
}

void Match3SceneController::OnExitClickButton() {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(SceneNames::MAP_BUILD_INDEX);
}

}  // namespace Tovrel::VantleMatch3Game
