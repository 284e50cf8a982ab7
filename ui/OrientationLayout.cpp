/*
 * Keeps two placements per target and applies the one for the current orientation, doing nothing
 * while that is unchanged.
 */
#include "ui/OrientationLayout.h"

#include "engine/ui/Canvas.h"

void OrientationLayout::Add(engine::RectTransform* target, const engine::RectPlacement& sideways,
                            const engine::RectPlacement& upright) {
    entries.push_back({target, sideways, upright});
    // -1 matches neither orientation, so the next Apply() places every entry, the new one
    // included, even on an unturned screen.
    placedUpright_ = -1;
}

void OrientationLayout::Apply() {
    const int upright = engine::Canvas::ScreenIsUpright() ? 1 : 0;
    if (upright == placedUpright_)
        return;
    placedUpright_ = upright;
    for (const Entry& e : entries) {
        if (e.target)
            e.target->Place(upright ? e.upright : e.sideways);
    }
}

void OrientationLayout::RemapReferences(const engine::ObjectMap& map) {
    for (Entry& e : entries)
        map.Remap(e.target);
}

void OrientationLayout::Describe(engine::StateWriter& out) const {
    out.Field("upright", placedUpright_ == 1);
}
