#pragma once
// The preloader's bar: the fill grows from nothing to the full track over the preloader's wait,
// on the same scaled time, so it stands still while time is stopped.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

class PreloaderProgress : public engine::ComponentT<PreloaderProgress> {
  public:
    /// The fill; anchored at the track's left edge, its width follows the progress.
    engine::Ref<engine::RectTransform> fill;
    /// Width of the full bar in canvas units.
    float fullWidth = 1000.0f;
    /// Seconds from empty to full.
    float duration = 4.0f;

    /// 0 at the start, 1 once `duration` has passed.
    float Progress() const;

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(fill); }

    const char* TypeName() const override { return "PreloaderProgress"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    void Apply();
    float elapsed_ = 0.0f;
};
