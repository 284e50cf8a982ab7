#pragma once
// A field element that is also a supertile. Templates of every supertile kind (lines, cross,
// type supertile and the three complications) carry this component.

#include <memory>

#include "m3core/models/GamefieldElement.h"
#include "m3game/ISupertile.h"
#include "m3game/SupertileElement.h"

namespace Tovrel::VantleMatch3Game {

class ElementWithBooster
    : public engine::ComponentT<ElementWithBooster, VantleM3::Models::GamefieldElement>,
      public ISupertile {
  public:
    /// The kind descriptor, shared by the templates of one kind; never empty on a template.
    std::shared_ptr<SupertileElement> booster;

    SupertileElement* supertile() const override { return booster.get(); }
    int data() const override { return data_; }
    void SetData(int value) override { data_ = value; }

    const char* TypeName() const override { return "ElementWithBooster"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    // Start value set per template (an opaque blocker's hits); changed only on instances.
    int data_ = 0;
};

}  // namespace Tovrel::VantleMatch3Game
