#pragma once
// A booster's flash on the field: it grows, fades and removes itself. The field drives it with
// a tween that it queues with the booster's removals (Drive), so the flash is part of the
// field's sequence; an effect nobody drives runs on its own clock from its first frame.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Tovrel::VantleMatch3Game {

class BoosterEffect : public engine::ComponentT<BoosterEffect> {
  public:
    float lifetime = 0.6f;
    /// Scale reached at the end, from the object's own scale at the start.
    float growTo = 1.4f;
    /// Grow across only (x), keeping the height: a bolt as tall as the field stays inside it.
    bool keepHeight = false;
    /// Degrees turned over the lifetime.
    float spin = 0.0f;
    /// A child that comes down from `swingFrom` degrees to its own turn over the first part of
    /// the life, faster and faster (the hammer's blow), then rests there.
    engine::Ref<engine::GameObject> swinging;
    float swingFrom = 0.0f;
    static constexpr float kSwingShare = 0.35f;

    /// The effect's whole life as one tween (not yet played): from now on only the tween moves
    /// it, and the object is destroyed when the tween completes.
    engine::Tween Drive();

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(swinging); }
    const char* TypeName() const override { return "BoosterEffect"; }

  private:
    /// Shows the effect at `t` of its life (0 to 1).
    void Apply(float t);
    void KeepStart();

    bool driven_ = false;
    bool started_ = false;
    float elapsed_ = 0.0f;
    engine::Vector3 startScale_{1.0f, 1.0f, 1.0f};
    engine::Vector3 startEuler_;
};

}  // namespace Tovrel::VantleMatch3Game
