/*
 * Links the settings widgets to the sound manager, the stored language and the main controller.
 * Show and Hide switch the whole object on and off and set the controller's pause flag to match,
 * while the toggles stay subscribed from Start until OnDestroy.
 */
#include "popups/SettingsPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"

void SettingsPopup::Start() {
    if (toggleMusic)
        toggleMusic->onValueChanged.Add(this, &SettingsPopup::OnMusicValueChanged);
    if (toggleSound)
        toggleSound->onValueChanged.Add(this, &SettingsPopup::OnSoundValueChanged);
    Hide();
}

void SettingsPopup::OnDestroy() {
    if (toggleMusic)
        toggleMusic->onValueChanged.Remove(this, &SettingsPopup::OnMusicValueChanged);
    if (toggleSound)
        toggleSound->onValueChanged.Remove(this, &SettingsPopup::OnSoundValueChanged);
}

void SettingsPopup::Show() {
    if (MainController* controller = MainController::Instance())
        controller->IsPause = true;
    if (dropdown) {
        const GameData* data = GameData::Instance();
        // The stored index is converted to a position in the list on each opening; without game
        // data the first entry is chosen.
        dropdown->SetValue(data != nullptr
                               ? Localization::LanguagePosition(data->LanguageIndex,
                                                                Localization::Languages().size())
                               : 0);
    }
    gameObject()->SetActive(true);
}

void SettingsPopup::Hide() {
    if (MainController* controller = MainController::Instance())
        controller->IsPause = false;
    gameObject()->SetActive(false);
}

bool SettingsPopup::IsShown() const {
    return gameObject()->ActiveInHierarchy();
}

// Closes one layer at a time: an expanded language list folds up first, and the next back closes
// the popup.
void SettingsPopup::OnBack() {
    if (dropdown && dropdown->IsExpanded())
        dropdown->Hide();
    else
        Hide();
}

void SettingsPopup::OnMusicValueChanged(bool on) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ToggleMusic(on);
}

void SettingsPopup::OnSoundValueChanged(bool on) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ToggleEffects(on);
}

void SettingsPopup::OnChangeLanguage(int index) {
    // Stored before the controller is called, so the new index is already in place when it
    // switches the language.
    if (GameData* data = GameData::Instance())
        data->LanguageIndex = index;
    if (MainController* controller = MainController::Instance())
        controller->SelectLocalization(index);
}

// The settings stay open beneath the popup shown here, and a null popup is ignored.
void SettingsPopup::OnClickHelpButton(Popup* popup) {
    if (popup)
        popup->Show();
}

void SettingsPopup::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(toggleSound);
    map.Remap(toggleMusic);
    map.Remap(dropdown);
}
