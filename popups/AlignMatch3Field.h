#pragma once
// Places the match-3 playing field against the right edge of the view, once.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class AlignMatch3Field : public engine::ComponentT<AlignMatch3Field> {
  public:
    engine::Ref<engine::GameObject> gamefield;

    static constexpr float RIGHT_EDGE_OFFSET = 7.0f;

    void Awake() override;
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(gamefield); }
    const char* TypeName() const override { return "AlignMatch3Field"; }
};
