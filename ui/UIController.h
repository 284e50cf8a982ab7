#pragma once
// The host through which the games open the persistent popups.

#include "engine/core/Ref.h"
#include "ui/LossPopup.h"
#include "ui/Popup.h"
#include "ui/WinPopup.h"

class UIController : public engine::ComponentT<UIController> {
  public:
    engine::Ref<Popup> settingsPopup;  // may be absent
    engine::Ref<WinPopup> winPopup;
    engine::Ref<LossPopup> lossPopup;

    /// The most recently created host, or nullptr once it is gone.
    static UIController* Instance();

    void Awake() override;
    void ShowWinPopup(int score);
    /// `counts` pictures what the number counts when it is not coins (see LossPopup).
    void ShowLossPopup(int score, engine::Sprite* counts = nullptr);
    void ShowSettingsPopup();

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "UIController"; }

  private:
    static engine::Ref<UIController> instance;
};
