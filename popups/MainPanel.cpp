/*
 * Connects the settings button to the popup that UIController owns the opening of, and listens for
 * loaded scenes to decide when the button appears.
 */
#include "popups/MainPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "popups/UIController.h"
#include "shell/SceneNames.h"

void MainPanel::Start() {
    if (settingsButton)
        settingsButton->onClick.Add(this, &MainPanel::OnClickSettingsButton);
    sceneLoadedToken = engine::SceneManager::sceneLoaded().Add(this, &MainPanel::OnSceneLoaded);
}

void MainPanel::OnDestroy() {
    if (settingsButton)
        settingsButton->onClick.Remove(this, &MainPanel::OnClickSettingsButton);
    engine::SceneManager::sceneLoaded().Remove(sceneLoadedToken);
}

void MainPanel::OnClickSettingsButton() {
    if (UIController* ui = UIController::Instance())
        ui->ShowSettingsPopup();
}

void MainPanel::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode /*mode*/) {
    if (!scene || !settingsButton)
        return;
    // A scene without a row counts as past the start sequence, so it shows the button too. Nothing
    // here hides the button again when a Start scene loads later.
    const SceneNames::Flow* row = SceneNames::Find(scene->Name());
    if (row == nullptr || row->kind != SceneNames::SceneKind::Start)
        settingsButton->gameObject()->SetActive(true);
}

void MainPanel::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(settingsButton);
}
