#pragma once
// The language choice screen: a dropdown of the two languages (entry 0 the first table, entry
// 1 the second) and a button that goes on to the title screen.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
}

class ChangeLanguageViewController : public engine::ComponentT<ChangeLanguageViewController> {
  public:
    engine::Ref<engine::Dropdown> dropdown;

    /// Loads "StartScreen" directly.
    void LoadGame();
    /// Stores the index in GameData, then selects the table (which saves and relabels).
    void OnChangeLanguage(int index);

    void Start() override;
    /// Back (Escape on a keyboard) closes the open language list, as it does in the settings.
    void Update() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(dropdown); }

    const char* TypeName() const override { return "ChangeLanguageViewController"; }
};
