#include "m3view/Match3SceneController.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Tovrel::VantleMatch3Game {

void Match3SceneController::OnAgainClickButton() {
    engine::Time::SetTimeScale(1.0f);
    if (engine::Scene* active = engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadScene(active->BuildIndex());
}

void Match3SceneController::OnExitClickButton() {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(1);
}

}  // namespace Tovrel::VantleMatch3Game
