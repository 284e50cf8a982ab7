/*
 * Keeps two placements per target and applies the one for the current screen. Apply runs every
 * frame but returns early until the orientation changes or a new target resets the remembered
 * state.
 */
#include "popups/OrientationLayout.h"

#include "engine/ui/Canvas.h"

void OrientationLayout::Add(engine::RectTransform* target, const engine::RectPlacement& sideways,
                            const engine::RectPlacement& upright) {
    entries.push_back({target, sideways, upright});
    placedUpright_ = -1;
}

void OrientationLayout::AddThing(engine::GameObject* target, engine::Vector3 sideways,
                                 engine::Vector3 upright, bool onlyUpright) {
    things.push_back({target, sideways, upright, onlyUpright, false});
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
    for (Thing& t : things) {
        if (!t.target)
            continue;
        // Moved by the difference, so that an animation's offset (a hint's swing) is kept.
        if (t.placedUpright != (upright == 1)) {
            // A thing at x 2 sideways and 5 upright that has swung to 2.5 moves by 3 to 5.5. The
            // flag kept per thing stops a second shift when a later AddThing forces another pass
            // with the screen unturned.
            const engine::Vector3 by = upright ? t.upright - t.sideways : t.sideways - t.upright;
            t.target->SetLocalPosition(t.target->LocalPosition() + by);
            t.placedUpright = upright == 1;
        }
        if (t.onlyUpright)
            t.target->SetActive(upright == 1);
    }
}

void OrientationLayout::RemapReferences(const engine::ObjectMap& map) {
    for (Entry& e : entries)
        map.Remap(e.target);
    for (Thing& t : things)
        map.Remap(t.target);
}

void OrientationLayout::Describe(engine::StateWriter& out) const {
    out.Field("upright", placedUpright_ == 1);
}
