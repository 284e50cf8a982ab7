/*
 * Switches the win popup's visibility through a canvas group fetched at start, and has praise
 * spoken on every showing. The score arrives separately.
 */
#include "popups/WinPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "popups/PopupGroup.h"
#include "popups/SpokenLine.h"

void WinPopup::Start() {
    group = gameObject()->GetComponent<engine::CanvasGroup>();
    // Comes after the fetch because hiding works through the group.
    Hide();
}

void WinPopup::Show() {
    popup_group::SetVisible(group, gameObject(), true);
    SaySpokenLine("well_done");
}

void WinPopup::Hide() {
    popup_group::SetVisible(group, gameObject(), false);
}

bool WinPopup::IsShown() const {
    return popup_group::IsVisible(group);
}

void WinPopup::ShowScore(int score) {
    if (scoreText)
        scoreText->SetText(std::to_string(score));
}

void WinPopup::OnClickNextButton() {
    // Hiding comes before the event, so listeners already find the popup closed.
    Hide();
    OnClickNextLevel.Raise();
}

void WinPopup::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(group);
    map.Remap(scoreText);
}

void WinPopup::Describe(engine::StateWriter& out) const {
    out.Field("visible", popup_group::IsVisible(group));
}
