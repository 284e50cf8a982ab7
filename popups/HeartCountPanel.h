#pragma once
// Shows the hearts a game reports; keeps its scene text until the first report.

#include "popups/CountPanel.h"

class HeartCountPanel : public engine::ComponentT<HeartCountPanel, CountPanel> {
  public:
    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "HeartCountPanel"; }
};
