#pragma once
// Dropdown: a choice among entries. Setting value to a different index raises onValueChanged
// with it; the same index raises nothing; values are clamped to the entries. A tap opens a list
// of the entries over the canvas; tapping an entry chooses it and closes the list, tapping
// anywhere else closes it unchanged.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Label;
class GameObject;

class Dropdown : public ComponentT<Dropdown, Selectable> {
  public:
    struct OptionData {
        std::string text;
    };

    int value() const { return value_; }
    void SetValue(int v);
    Event<int> onValueChanged;

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);

    /// The label that shows the chosen entry (refreshed on every change).
    Ref<Label> captionText;
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEventData& event) override;
    void Awake() override { RefreshShownValue(); }
    void OnDisable() override { Hide(); }
    void OnDestroy() override;
    void RemapReferences(const ObjectMap& map) override;

    const char* TypeName() const override { return "Dropdown"; }
    void Describe(StateWriter& out) const override;

  private:
    int Clamp(int v) const;
    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
