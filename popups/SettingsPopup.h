#pragma once
// The persistent settings popup: sound and music switches, the language dropdown, help and
// exit. While it is open the controller's pause flag is set.

#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "shell/Popup.h"

class SettingsPopup : public engine::ComponentT<SettingsPopup, Popup> {
  public:
    engine::Ref<engine::Toggle> toggleSound;
    engine::Ref<engine::Toggle> toggleMusic;
    engine::Ref<engine::Dropdown> dropdown;  // the languages, by saved language index

    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    bool PausesGame() const override { return true; }
    /// Closes the open language list first, else the popup.
    void OnBack() override;
    void OnMusicValueChanged(bool on);
    void OnSoundValueChanged(bool on);
    void OnChangeLanguage(int index);
    void OnClickHelpButton(Popup* popup);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "SettingsPopup"; }
};
