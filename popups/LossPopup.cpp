/*
 * Shows the result of a lost game by switching its canvas group, so the object itself stays active
 * while hidden. Showing it also speaks a line, and ShowScore fills in the label and icon without
 * opening the popup.
 */
#include "popups/LossPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "popups/PopupGroup.h"
#include "popups/SpokenLine.h"
#include "shell/MainController.h"

void LossPopup::Start() {
    group = gameObject()->GetComponent<engine::CanvasGroup>();
    Hide();
}

void LossPopup::Show() {
    popup_group::SetVisible(group, gameObject(), true);
    SaySpokenLine("try_again");
}

void LossPopup::Hide() {
    popup_group::SetVisible(group, gameObject(), false);
}

bool LossPopup::IsShown() const {
    return popup_group::IsVisible(group);
}

// Going back counts as leaving: the popup is hidden first, then the controller's exit action runs
// if there is a controller.
void LossPopup::OnBack() {
    Hide();
    if (MainController* controller = MainController::Instance())
        controller->OnExitClickButton();
}

void LossPopup::ShowScore(int score, engine::Sprite* counts) {
    if (scoreText)
        scoreText->SetText(std::to_string(score));
    if (scoreIcon)
        scoreIcon->SetSprite(counts != nullptr ? counts : coinSprite);
}

void LossPopup::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(group);
    map.Remap(scoreText);
    map.Remap(scoreIcon);
}

void LossPopup::Describe(engine::StateWriter& out) const {
    out.Field("visible", popup_group::IsVisible(group));
}
