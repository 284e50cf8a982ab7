#pragma once
// The targets of a level on screen. TargetList shows every target in a row of slots; TargetsUI
// is a separate panel that shows a level's targets and closes on OK.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "m3game/Target.h"

/// Every target of a level, each as a picture and its count. The scene lays out two slots; a
/// level with more targets gets copies of the second slot, spaced evenly on the line from the
/// first slot to the second, so the targets show in order wherever and however the scene
/// places those two. Kept on the object that holds the second slot's picture.
class TargetList : public engine::ComponentT<TargetList> {
  public:
    struct Slot {
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Label> text;
    };
    using PictureOf = std::function<engine::Sprite*(const Target&)>;

    /// Shows `targets` in the slots, hiding what is not needed. Slot 2 may be missing (then
    /// only the first target shows).
    static void Show(const std::vector<Target>& targets, const PictureOf& pictureOf, Slot first,
                     Slot second);

    /// The copies made so far, third slot first.
    std::vector<Slot> extra;

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "TargetList"; }
};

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
