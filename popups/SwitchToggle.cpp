/*
 * Slides a switch's handle to the side matching its value and swaps the background picture once
 * the slide completes. Start records the handle's placed position, from which OnToggleValueChanged
 * derives both ends, so Start has to run first.
 */
#include "popups/SwitchToggle.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

void SwitchToggle::Start() {
    toggle = gameObject()->GetComponent<engine::Toggle>();
    if (uiHandleRectTranform)
        handlePosition = uiHandleRectTranform->AnchoredPosition();
    if (toggle && toggle->isOn())
        OnToggleValueChanged(true);
}

void SwitchToggle::OnToggleValueChanged(bool on) {
    if (!uiHandleRectTranform)
        return;
    // The off position mirrors through the anchor: a handle placed at (40, 0) goes to (-40, 0).
    const engine::Vector2 target = on ? handlePosition : -handlePosition;
    // The completion callback holds a Ref, not a bare pointer, because the switch may be destroyed
    // during the 0.4 second slide.
    engine::Tween tween =
        engine::Tween::AnchorPos(uiHandleRectTranform.Get(), target, SWITCH_DURATION)
            .SetEase(engine::Ease::InOutBack)
            .OnComplete([self = engine::Ref<SwitchToggle>(this), on] {
                if (self && self->back)
                    self->back->SetSprite(on ? self->spriteOn : self->spriteOff);
            });
    // A switch placed where tweens wait for Play (auto-play off, or under a hold) must still
    // answer the tap at once.
    if (!tween.IsPlaying())
        tween.Play();
}

void SwitchToggle::OnDestroy() {
    uiHandleRectTranform.Reset();
    toggle.Reset();
    back.Reset();
    spriteOn = nullptr;
    spriteOff = nullptr;
}

void SwitchToggle::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(uiHandleRectTranform);
    map.Remap(back);
    map.Remap(toggle);
}
