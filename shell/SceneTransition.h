#pragma once
// The animated switch between scenes. The current scene's transition plays its closing
// animation while the next scene loads in the background; an animation event at the end of
// the closing animation lets the new scene in, and the new scene's transition opens it.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AsyncOperation;
}  // namespace engine

class SceneTransition : public engine::ComponentT<SceneTransition> {
  public:
    /// The transition of the most recently started scene.
    static engine::Ref<SceneTransition> instance;
    /// Carries "a closing animation has just ended" to the next scene's transition.
    static bool shouldPlayOpeningAnimation;

    /// The transition's own state machine, with the triggers "sceneClosing" and "sceneOpening".
    engine::Ref<engine::Animator> componentAnimator;
    /// The background load started by SwitchToScene, waiting for the closing animation.
    std::shared_ptr<engine::AsyncOperation> loadingSceneOperation;

    /// Closes the current scene and loads `sceneName` behind the curtain.
    static void SwitchToScene(const std::string& sceneName);
    /// A switch has begun and its scene is not in yet: the scene on screen is on its way out.
    static bool Switching();
    /// The closing animation has ended: let the loaded scene in.
    void OnAnimationOver();

    void Start() override;

    const char* TypeName() const override { return "SceneTransition"; }
    void Describe(engine::StateWriter& out) const override;
};
