#pragma once
// The persistent loss popup: shows the score. Its again and exit buttons are bound where the
// popup is built.

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "ui/Popup.h"

class LossPopup : public engine::ComponentT<LossPopup, Popup> {
  public:
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Label> scoreText;

    void Start() override;
    void Show() override;
    void Hide() override;
    void ShowScore(int score);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "LossPopup"; }
    void Describe(engine::StateWriter& out) const override;
};
