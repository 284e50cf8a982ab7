#pragma once
// Keeps the names a dialog shows for its figures in the current language: the figures' names
// are read from the language table when the scene is built and again at every language change.

#include <string>
#include <vector>

#include "dialogs/HeroesDialog.h"
#include "engine/core/Ref.h"

class HeroNames : public engine::ComponentT<HeroNames> {
  public:
    engine::Ref<HeroesDialog> dialog;
    /// The language key of each figure's name, in the order of the dialog's heroList.
    std::vector<std::string> nameKeys;

    void Start() override;
    void OnDestroy() override;
    void Refresh();

    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(dialog); }
    const char* TypeName() const override { return "HeroNames"; }
};
