/*
 * Answers how canvas groups affect an object by walking from it up to the root: alphas multiply
 * along the way, while a single locked or pass-through group decides the other two questions at
 * once.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
    alpha_ = math::Clamp01(a);
}

float CanvasGroup::AlphaOf(const GameObject* go) {
    float alpha = 1.0f;
    for (const GameObject* g = go; g; g = g->Parent()) {
        for (const CanvasGroup* c : g->GetComponents<CanvasGroup>()) {
            // A disabled group counts as absent. With none on the path, or a null object, the
            // result stays 1.
            if (c->Enabled())
                alpha *= c->alpha_;
        }
    }
    return alpha;
}

bool CanvasGroup::InteractableOf(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->Parent()) {
        for (const CanvasGroup* c : g->GetComponents<CanvasGroup>()) {
            // An inner group that is interactable cannot undo a locked one further up.
            if (c->Enabled() && !c->interactable_)
                return false;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->Parent()) {
        for (const CanvasGroup* c : g->GetComponents<CanvasGroup>()) {
            if (c->Enabled() && !c->blocksRaycasts_)
                return false;
        }
    }
    return true;
}

void CanvasGroup::Describe(StateWriter& out) const {
    out.Field("alpha", alpha_);
    out.Field("interactable", interactable_);
    out.Field("blocksRaycasts", blocksRaycasts_);
}

}  // namespace engine
