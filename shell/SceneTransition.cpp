#include "shell/SceneTransition.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ChangedFrameDrawer.h"

engine::Ref<SceneTransition> SceneTransition::instance;
bool SceneTransition::shouldPlayOpeningAnimation = false;

void SceneTransition::SwitchToScene(const std::string& sceneName) {
    SceneTransition* current = instance.Get();
    if (current == nullptr) {
        // Without a curtain nothing would ever release a held load: go there directly.
        engine::Log::Error("SceneTransition: no transition in this scene; loading '" + sceneName +
                           "' directly");
        engine::SceneManager::LoadScene(sceneName);
        return;
    }
    // A scene that cannot be loaded (logged by the scene manager) must not close the curtain:
    // nothing would ever open it again and the player would be left before a dead screen.
    current->loadingSceneOperation = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!current->loadingSceneOperation)
        return;
    current->loadingSceneOperation->allowSceneActivation = false;
    if (engine::Animator* animator = current->componentAnimator.Get()) {
        animator->SetTrigger("sceneClosing");
    }
}

bool SceneTransition::Switching() {
    const SceneTransition* current = instance.Get();
    return current != nullptr && current->loadingSceneOperation &&
           !current->loadingSceneOperation->IsDone();
}

void SceneTransition::OnAnimationOver() {
    shouldPlayOpeningAnimation = true;
    if (loadingSceneOperation) {
        loadingSceneOperation->allowSceneActivation = true;
    }
}

void SceneTransition::Start() {
    instance = this;
    componentAnimator = gameObject()->GetComponent<engine::Animator>();
    if (shouldPlayOpeningAnimation) {
        // The curtain opens once the pictures behind it are made: made in the first frame they
        // are drawn, they would stop the opening for a tenth of a second and more.
        engine::ChangedFrameDrawer::WhenPicturesReady([animator = componentAnimator]() {
            if (animator)
                animator->SetTrigger("sceneOpening");
        });
        shouldPlayOpeningAnimation = false;
    }
}

void SceneTransition::Describe(engine::StateWriter& out) const {
    out.Field("loading", loadingSceneOperation ? loadingSceneOperation->SceneName() : "");
}
