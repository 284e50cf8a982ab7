/*
 * Shows and hides the loss popup through the canvas group that Start finds on the popup's own
 * object. Start ends by hiding it, so it begins out of sight; a score without a label is skipped.
 */
#include "ui/LossPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "ui/PopupGroup.h"

void LossPopup::Start() {
    group = gameObject()->GetComponent<engine::CanvasGroup>();
    Hide();
}

void LossPopup::Show() {
    popup_group::SetVisible(group, gameObject(), true);
}

void LossPopup::Hide() {
    popup_group::SetVisible(group, gameObject(), false);
}

void LossPopup::ShowScore(int score) {
    if (scoreText)
        scoreText->SetText(std::to_string(score));
}

void LossPopup::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(group);
    map.Remap(scoreText);
}

void LossPopup::Describe(engine::StateWriter& out) const {
    out.Field("visible", popup_group::IsVisible(group));
}
