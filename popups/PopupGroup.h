#pragma once
// Shared by the popups that fade their UI group in and out at once.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace popup_group {

/// Visible: opaque, interactive, blocking the pointer; invisible: none of these. A popup shown
/// before its first frame has not taken its group yet: it is taken here then.
inline void SetVisible(engine::Ref<engine::CanvasGroup>& group, engine::GameObject* self,
                       bool visible) {
    if (!group)
        group = self->GetComponent<engine::CanvasGroup>();
    if (!group)
        return;
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
}

inline bool IsVisible(const engine::Ref<engine::CanvasGroup>& group) {
    return group && group->alpha() > 0.0f && group->interactable() && group->blocksRaycasts();
}

}  // namespace popup_group
