#pragma once
// A booster's flash on the field: it grows, fades and removes itself. It animates by itself
// rather than with tweens, since tweens wait for an explicit play while a level runs.

#include "engine/core/Component.h"

namespace Tovrel::VantleMatch3Game {

class BoosterEffect : public engine::ComponentT<BoosterEffect> {
  public:
    float lifetime = 0.6f;
    /// Scale reached at the end, from the object's own scale at the start.
    float growTo = 1.4f;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "BoosterEffect"; }

  private:
    float elapsed_ = 0.0f;
    float startScale_ = 1.0f;
};

}  // namespace Tovrel::VantleMatch3Game
