#pragma once
// The persistent loss popup: shows the score. Its again and exit buttons are bound where the
// popup is built.

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/Popup.h"

class LossPopup : public engine::ComponentT<LossPopup, Popup> {
  public:
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Label> scoreText;
    /// The picture beside the number, saying what it counts.
    engine::Ref<engine::Image> scoreIcon;
    /// What scoreIcon shows when the caller names nothing else: the number is coins.
    engine::Sprite* coinSprite = nullptr;

    void Start() override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    /// The game behind has ended with its clock stopped: back leaves for the map, as the
    /// popup's exit button does.
    void OnBack() override;
    /// `counts` pictures what the number counts (caught items, hits); none means coins.
    void ShowScore(int score, engine::Sprite* counts = nullptr);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "LossPopup"; }
    void Describe(engine::StateWriter& out) const override;
};
