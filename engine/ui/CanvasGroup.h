#pragma once
// CanvasGroup: fades and locks a UI subtree. Its alpha multiplies the alpha of everything below
// it; when not interactable the controls below do not react (and grey); when it does not block
// raycasts the pointer passes through its subtree to whatever lies beneath.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public ComponentT<CanvasGroup> {
  public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    /// Product of the alphas of the enabled groups on the object and its ancestors.
    static float AlphaOf(const GameObject* go);
    static bool InteractableOf(const GameObject* go);
    static bool BlocksRaycastsOf(const GameObject* go);

    const char* TypeName() const override { return "CanvasGroup"; }
    void Describe(StateWriter& out) const override;

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
