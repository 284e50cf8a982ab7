/*
 * Keeps the language dropdown and the stored choice in step: Start shows the saved language in the
 * list, and a new pick is written to GameData before the controller switches tables. LoadGame
 * saves nothing itself, because a change has already gone through the controller's Save when it
 * was made.
 */
#include "shell/ChangeLanguageViewController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"

void ChangeLanguageViewController::Start() {
    GameData* data = GameData::Instance();
    if (data == nullptr || !dropdown) {
        engine::Log::Error("ChangeLanguageViewController: no GameData or no dropdown");
        return;
    }
    // A different value raises the dropdown's notification, which stores the index.
    dropdown->SetValue(
        Localization::LanguagePosition(data->LanguageIndex, Localization::Languages().size()));
}

void ChangeLanguageViewController::Update() {
    if (dropdown && dropdown->IsExpanded() &&
        (engine::Input::GetKeyDown(engine::Key::Back) ||
         engine::Input::GetKeyDown(engine::Key::Escape)))
        dropdown->Hide();
}

void ChangeLanguageViewController::LoadGame() {
    engine::SceneManager::LoadScene(SceneNames::START_SCREEN);
}

void ChangeLanguageViewController::OnChangeLanguage(int index) {
    // The order matters: SelectLocalization saves a record built from GameData, so storing the
    // index afterwards would write the old language to the file.
    if (GameData* data = GameData::Instance()) {
        data->LanguageIndex = index;
    }
    if (MainController* controller = MainController::Instance()) {
        controller->SelectLocalization(index);
    }
}
