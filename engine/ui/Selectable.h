#pragma once
// Selectable: base of the UI controls. A control reacts to the pointer only when it is
// interactable and every CanvasGroup above it is too; otherwise its target graphic is greyed
// (still catching the pointer, so a disabled button does not let taps through to the world).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

class Selectable : public Component {
  public:
    Selectable() = default;
    Selectable(const Selectable&) = default;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    /// Interactable, enabled, active, and not locked by a CanvasGroup.
    bool IsInteractable() const;

    /// The graphic that greys when not interactable (default: the Graphic on the same object).
    Ref<Graphic> targetGraphic;
    static constexpr float kDisabledTint = 0.6f;  // colour factor of a greyed control
    static constexpr float kDisabledAlpha = 0.5f;

    void RemapReferences(const ObjectMap& map) override;
    void Describe(StateWriter& out) const override;

  private:
    bool interactable_ = true;
};

}  // namespace engine
