#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// The control this graphic shows: one that names it as its target graphic, or, without a
// target, a control on the same object whose first graphic it is.
const Selectable* ControlOf(const Graphic* graphic) {
    const GameObject* own = graphic->gameObject();
    for (const GameObject* g = own; g; g = g->Parent()) {
        for (const Selectable* s : g->GetComponents<Selectable>()) {
            if (const Graphic* target = s->targetGraphic.Get()) {
                if (target == graphic)
                    return s;
            } else if (g == own && own->GetComponent<Graphic>() == graphic) {
                return s;
            }
        }
    }
    return nullptr;
}

}  // namespace

Color Graphic::EffectiveColor(float groupAlpha) const {
    Color c = color_;
    c.a *= groupAlpha;
    const Selectable* control = ControlOf(this);
    if (control && !control->IsInteractable()) {
        c.r *= Selectable::kDisabledTint;
        c.g *= Selectable::kDisabledTint;
        c.b *= Selectable::kDisabledTint;
        c.a *= Selectable::kDisabledAlpha;
    }
    return c;
}

}  // namespace engine
