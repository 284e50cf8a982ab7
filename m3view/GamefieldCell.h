#pragma once
// One tappable square of the playing field. It remembers the element that last arrived in it
// and shows a frame while the player has it selected.

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "m3core/models/GamefieldElement.h"

namespace Tovrel::VantleMatch3Game {

class GamefieldCell : public engine::ComponentT<GamefieldCell> {
  public:
    VantleM3::Models::GamefieldElement* Element() const { return element.Get(); }
    void SetElement(VantleM3::Models::GamefieldElement* value) { element = value; }

    /// The selection frame (a child of the cell).
    engine::Ref<engine::GameObject> selectedCellTemplate;
    /// Raised with the cell when the player taps it, after the frame is shown.
    engine::Event<GamefieldCell*> OnClick;

    /// Hides the selection frame.
    void Diselect();

    void Start() override;
    void OnPointerClick(const engine::PointerEventData& event) override;
    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "GamefieldCell"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    engine::Ref<VantleM3::Models::GamefieldElement> element;
};

}  // namespace Tovrel::VantleMatch3Game
