#pragma once
// Marks a falling item of the catch game with its kind and with the pool that issued it, so
// whoever meets the item (the basket, the floor) can score it and give it back.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/pool/ObjectPool.h"

enum class ArcanoidGameElementType : std::int32_t {
    Good = 0,
    Bad = 1,
};

/// The pools of falling items hand out the items' objects.
using ArcanoidItemPool = engine::ObjectPool<engine::Ref<engine::GameObject>>;

class ArcanoidGameElement : public engine::ComponentT<ArcanoidGameElement> {
  public:
    ArcanoidGameElementType elementType = ArcanoidGameElementType::Good;
    /// Set at each spawn. The game owns its pools; an item that outlives the game (or its
    /// pools) finds this expired instead of pointing at a pool that is gone.
    std::weak_ptr<ArcanoidItemPool> objectPool;

    void OnDestroy() override { objectPool.reset(); }

    const char* TypeName() const override { return "ArcanoidGameElement"; }
    void Describe(engine::StateWriter& out) const override;
};
