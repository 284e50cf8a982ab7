/*
 * Loads the scene directly through SceneManager, without going through SceneTransition.
 */
#include "popups/Exit.h"

#include "engine/core/Scene.h"
#include "shell/SceneNames.h"

void Exit::OnClickExitButton() {
    engine::SceneManager::LoadScene(SceneNames::MAP);
}
