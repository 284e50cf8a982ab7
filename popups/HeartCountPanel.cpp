/*
 * Connects the inherited OnCountChanged to the heart event from Start until OnDestroy; without a
 * controller, both do nothing.
 */
#include "popups/HeartCountPanel.h"

#include "shell/MainController.h"

void HeartCountPanel::Start() {
    if (MainController* controller = MainController::Instance())
        controller->OnChangeCountHearts.Add(this, &CountPanel::OnCountChanged);
}

void HeartCountPanel::OnDestroy() {
    if (MainController* controller = MainController::Instance())
        controller->OnChangeCountHearts.Remove(this, &CountPanel::OnCountChanged);
}
