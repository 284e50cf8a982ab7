#pragma once
// Base of the on-screen counters: shows a number in its label.

#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

class CountPanel : public engine::Component {
  public:
    CountPanel() = default;
    CountPanel(const CountPanel&) = default;

    engine::Ref<engine::Label> glyphText;

    virtual void OnCountChanged(int score);

    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(glyphText); }
};
