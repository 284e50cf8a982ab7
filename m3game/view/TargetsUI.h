#pragma once
// A separate panel that shows up to two targets of a level and closes on OK.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "m3game/Target.h"

class TargetsUI : public engine::ComponentT<TargetsUI> {
  public:
    engine::Ref<engine::Image> imageTarget1;
    engine::Ref<engine::Label> textTarget1;
    engine::Ref<engine::Image> imageTarget2;
    engine::Ref<engine::Label> textTarget2;

    /// Opens the panel (its scale-in waits to be played) and fills its targets.
    void ShowTargets(const std::vector<Target>& targets,
                     const std::vector<engine::Sprite*>& elements,
                     engine::Sprite* supertileOpaueBlocker, engine::Sprite* supertileBellowDestroy,
                     engine::Sprite* supertileTransparentBlocker);
    /// Shrinks the panel away and hides it.
    void OnOkClick();

    /// The scale-in made by the last ShowTargets.
    engine::Tween showTween;

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "TargetsUI"; }
};
