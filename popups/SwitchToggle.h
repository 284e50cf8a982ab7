#pragma once
// An on/off switch whose handle slides between its on position (as placed) and the mirrored
// off position; the background picture changes when the slide ends.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

class SwitchToggle : public engine::ComponentT<SwitchToggle> {
  public:
    engine::Ref<engine::RectTransform> uiHandleRectTranform;
    engine::Ref<engine::Image> back;
    engine::Sprite* spriteOn = nullptr;
    engine::Sprite* spriteOff = nullptr;
    engine::Ref<engine::Toggle> toggle;
    engine::Vector2 handlePosition;

    static constexpr float SWITCH_DURATION = 0.4f;

    void Start() override;
    void OnDestroy() override;
    void OnToggleValueChanged(bool on);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "SwitchToggle"; }
};
