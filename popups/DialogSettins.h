/*
 * Declares the panel's toggles, its slide settings and the handlers for its buttons and toggles.
 */
#pragma once
// A settings panel that slides in when created and out on close.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

class DialogSettins : public engine::ComponentT<DialogSettins> {
  public:
    engine::Ref<engine::Toggle> toggleSound;
    engine::Ref<engine::Toggle> toggleMusic;
    // The designed anchored position, overwritten in Awake; the off-screen position is derived
    // from it.
    engine::Vector2 startPosition;
    engine::Ref<engine::RectTransform> rectTransform;

    static constexpr float SLIDE_DURATION = 0.5f;
    // Multiplies the designed position; the minus sign puts the panel on the opposite side of its
    // anchor.
    static constexpr float OFF_SCREEN_FACTOR = -100.0f;

    void Awake() override;
    void OnDestroy() override;
    void OnCloseClick();
    void OnExitClick() {}
    void OnHelpClick() {}
    void OnMusicValueChanged(bool on);
    void OnSoundValueChanged(bool on);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "DialogSettins"; }

  private:
    void SlideTo(engine::Vector2 target);
};
