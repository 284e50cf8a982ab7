/*
 * Raises the win, loss and settings popups for callers that reach it through a static reference,
 * which the latest controller to wake takes over. A result popup is shown first and given its
 * score afterwards.
 */
#include "popups/UIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "popups/MainPanel.h"

engine::Ref<UIController> UIController::instance;

UIController* UIController::Instance() {
    return instance.Get();
}

void UIController::Awake() {
    instance = this;
}

void UIController::ShowWinPopup(int score) {
    winPopup->Show();
    winPopup->ShowScore(score);
}

void UIController::ShowLossPopup(int score, engine::Sprite* counts) {
    lossPopup->Show();
    lossPopup->ShowScore(score, counts);
}

void UIController::ShowSettingsPopup() {
    if (settingsPopup)
        settingsPopup->Show();
}

bool UIController::SettingsOffered() const {
    const MainPanel* panel = engine::FindObjectOfType<MainPanel>();
    // A button that is itself active but sits under an inactive parent counts as not offered.
    return panel && panel->settingsButton &&
           panel->settingsButton->gameObject()->ActiveInHierarchy();
}

void UIController::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(settingsPopup);
    RemapPopups(map);
    map.Remap(winPopup);
    map.Remap(lossPopup);
}
