#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

void Selectable::RemapReferences(const ObjectMap& map) {
    map.Remap(targetGraphic);
}

void Selectable::Describe(StateWriter& out) const {
    out.Field("interactable", interactable_);
    // What a player can do with it now: also false while a group above locks it.
    out.Field("reacts", IsInteractable());
}

}  // namespace engine
