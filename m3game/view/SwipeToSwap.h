#pragma once
// Swipe to swap: pressing on a cell of the field and dragging towards a neighbour by more than a
// third of a cell swaps the two, exactly as tapping the one and then the other would: both cells
// are tapped through their own tap path, so the field's rules (and the model) see the same two
// taps. A swipe that started on a cell other than the one already selected starts a fresh pair.
// The press then ends without a tap of its own; shorter drags stay taps.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "m3game/view/Gamefield.h"
#include "m3game/view/GamefieldCell.h"

namespace Tovrel::VantleMatch3Game {

class SwipeToSwap : public engine::ComponentT<SwipeToSwap> {
  public:
    engine::Ref<Gamefield> gamefield;
    /// Share of a cell the pointer must travel before the drag is a swipe.
    static constexpr float kThreshold = 1.0f / 3.0f;

    void Update() override;
    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "SwipeToSwap"; }

  private:
    /// The field's cell under a screen point (pixels, top-left origin), or nullptr.
    GamefieldCell* CellAt(engine::Vector2 screen) const;
    /// A screen point (pixels, y up) in the field's local units.
    engine::Vector2 FieldPoint(engine::Vector3 screenYUp) const;
    /// The cell one step from `from` in the field's local units, or nullptr at the edge.
    GamefieldCell* Neighbour(const GamefieldCell* from, engine::Vector2 step) const;

    engine::Ref<GamefieldCell> pressed_;
    engine::Vector2 pressPoint_;
};

}  // namespace Tovrel::VantleMatch3Game
