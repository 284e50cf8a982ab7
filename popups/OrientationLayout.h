#pragma once
// Places UI rectangles, and things of the world, one way on screens held sideways and another
// way on upright ones, and places them again when the screen turns (a rotated phone, a resized
// window).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class OrientationLayout : public engine::ComponentT<OrientationLayout> {
  public:
    struct Entry {
        engine::Ref<engine::RectTransform> target;
        engine::RectPlacement sideways;
        engine::RectPlacement upright;
    };
    std::vector<Entry> entries;
    /// A thing of the world at one local position sideways and another upright (built at its
    /// sideways one); one that is there only upright is hidden on sideways screens.
    struct Thing {
        engine::Ref<engine::GameObject> target;
        engine::Vector3 sideways;
        engine::Vector3 upright;
        bool onlyUpright = false;
        bool placedUpright = false;  // built at its sideways place
    };
    std::vector<Thing> things;

    void Add(engine::RectTransform* target, const engine::RectPlacement& sideways,
             const engine::RectPlacement& upright);
    void AddThing(engine::GameObject* target, engine::Vector3 sideways, engine::Vector3 upright,
                  bool onlyUpright = false);

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    /// Places every entry for the current screen if the screen turned since the last time.
    void Apply();

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "OrientationLayout"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    int placedUpright_ = -1;  // -1 never placed, else 0 or 1
};
