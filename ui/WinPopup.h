#pragma once
// The persistent win popup: shows the score; its next button hides it and tells whoever
// listens (the controller, which opens the next scene).

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "ui/Popup.h"

class WinPopup : public engine::ComponentT<WinPopup, Popup> {
  public:
    engine::Ref<engine::CanvasGroup> group;
    engine::Event<> OnClickNextLevel;
    engine::Ref<engine::Label> scoreText;

    void Start() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    /// The game behind has ended with its clock stopped: back moves on as the next button does.
    void OnBack() override { OnClickNextButton(); }
    void ShowScore(int score);
    void OnClickNextButton();

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "WinPopup"; }
    void Describe(engine::StateWriter& out) const override;
};
