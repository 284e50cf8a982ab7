#pragma once
// Button: raises onClick on a tap (press and release on it) while interactable. onPointerDown
// and onPointerUp follow the press itself, for buttons that act while held: the press counts
// only while interactable, and a counted press always gets its release.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public ComponentT<Button, Selectable> {
  public:
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    void OnPointerClick(const PointerEventData& event) override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    const char* TypeName() const override { return "Button"; }

  private:
    bool held_ = false;
};

}  // namespace engine
