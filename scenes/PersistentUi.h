#pragma once
// The interface that lives with the game controller for the whole run: the top bar with the
// coin counter, the settings and help buttons, and the win, loss, settings and help popups.

#include <vector>

#include "engine/core/GameObject.h"
#include "popups/HelpPopup.h"
#include "popups/LossPopup.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"
#include "shell/HelpPopupConfig.h"

struct PersistentUi {
    UIController* uiController = nullptr;
    WinPopup* winPopup = nullptr;
    LossPopup* lossPopup = nullptr;
    HelpPopup* helpPopup = nullptr;
    engine::GameObject* helpButton = nullptr;
    std::vector<const HelpPopupConfig*> helpPopupConfigs;
};

/// Builds the persistent interface under `persistent` (the controller's object), so that it
/// survives scene loads with it.
PersistentUi BuildPersistentUi(engine::GameObject* persistent);
