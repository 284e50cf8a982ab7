#pragma once
// A trigger area of the catch game (the basket, the floor below it): tells its listener about
// every falling item that enters it. Anything else that enters is none of its business.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class ArcanoidGameElement;

class ElementTriggerEnter : public engine::ComponentT<ElementTriggerEnter> {
  public:
    engine::Event<ArcanoidGameElement*> OnTriggerElement;

    void OnTriggerEnter2D(engine::Collider2D* other) override;

    const char* TypeName() const override { return "ElementTriggerEnter"; }
};
