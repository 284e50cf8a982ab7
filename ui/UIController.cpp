/*
 * Passes score and settings requests on to the popups, through the host whose Awake ran last.
 */
#include "ui/UIController.h"

engine::Ref<UIController> UIController::instance;

UIController* UIController::Instance() {
    return instance.Get();
}

void UIController::Awake() {
    instance = this;
}

// Needs winPopup to be set; the score is written after Show, as for the loss popup.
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

void UIController::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(settingsPopup);
    map.Remap(winPopup);
    map.Remap(lossPopup);
}
