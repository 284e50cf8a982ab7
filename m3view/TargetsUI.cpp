/*
 * Shows a level's targets as picture and count pairs on a panel that scales up when opened and
 * down to nothing on OK. ShowTargets passes the panel's two fixed slots and a sprite lookup to
 * TargetList::Show, which fills them and, for more than two targets, adds copies between them. The
 * copies live in a TargetList component on the parent of the second slot's image, so later calls
 * find and reuse them. OnOkClick deactivates the panel only once its tween is complete, and the
 * next ShowTargets activates it again.
 */
#include "m3view/TargetsUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kScaleSeconds = 0.3f;

// Maps a target to its sprite. A target type without a case gives null, which the caller passes on
// to SetSprite.
engine::Sprite* PictureOf(const Target& target, const std::vector<engine::Sprite*>& elements,
                          engine::Sprite* opaque, engine::Sprite* below,
                          engine::Sprite* transparent) {
    switch (target.targetType) {
        case TargetType::Element:
            // Element numbers start at 1, so data 1 picks elements[0]. A number outside the list
            // makes at() throw std::out_of_range.
            return elements.at(static_cast<std::size_t>(target.data - 1));
        case TargetType::SupertileOpaueBlocker:
            return opaque;
        case TargetType::SupertileTransparentBlocker:
            return transparent;
        case TargetType::SupertileBellowDestroy:
            return below;
    }
    return nullptr;
}

void SetShown(engine::Component* part, bool shown) {
    if (part != nullptr)
        part->gameObject()->SetActive(shown);
}

// Places `copy` at the fraction `t` of the way from `from` to `to` (anchored positions).
void PlaceBetween(engine::Component* copy, const engine::Component* from,
                  const engine::Component* to, float t) {
    // A slot may lack its image or its text, and then there is nothing to place or to measure
    // from.
    if (copy == nullptr || from == nullptr || to == nullptr)
        return;
    auto* rect = copy->gameObject()->GetComponent<engine::RectTransform>();
    const auto* a = from->gameObject()->GetComponent<engine::RectTransform>();
    const auto* b = to->gameObject()->GetComponent<engine::RectTransform>();
    if (rect == nullptr || a == nullptr || b == nullptr)
        return;
    const engine::Vector2 p = a->AnchoredPosition();
    const engine::Vector2 q = b->AnchoredPosition();
    rect->SetAnchoredPosition({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
}

// Copies a slot part under the same parent, so that anchored positions of original and copy are
// measured alike. A missing part gives a null copy, which keeps the slot's place in the list.
template <class T>
T* CopyOf(const engine::Ref<T>& part, const std::string& name) {
    if (!part)
        return nullptr;
    T* copy = engine::Instantiate(part.Get(), part->gameObject()->Parent());
    copy->gameObject()->SetName(name);
    return copy;
}

}  // namespace

// Works in three ranges: no target hides both slots, one or two use the fixed slots alone, and
// more spread copies between them. The first slot holds the first target and the second slot the
// last one, whatever the count.
void TargetList::Show(const std::vector<Target>& targets, const PictureOf& pictureOf, Slot first,
                      Slot second) {
    const std::size_t n = targets.size();
    const auto fill = [&](const Target& target, const Slot& slot) {
        if (slot.image)
            slot.image->SetSprite(pictureOf(target));
        if (slot.text)
            slot.text->SetText(std::to_string(target.count));
    };
    // A level without targets shows none rather than failing to start.
    SetShown(first.image.Get(), n >= 1);
    SetShown(first.text.Get(), n >= 1);
    SetShown(second.image.Get(), n >= 2);
    SetShown(second.text.Get(), n >= 2);
    if (n >= 1)
        fill(targets[0], first);
    // Exactly two, not at least two: with more targets the second slot belongs to the last one and
    // is filled at the end.
    if (n == 2)
        fill(targets[1], second);

    // The list is looked up on the parent object each time, so this static function needs no state
    // of its own between calls.
    engine::GameObject* holder = second.image ? second.image->gameObject()->Parent() : nullptr;
    TargetList* list = holder ? holder->GetComponent<TargetList>() : nullptr;
    // Copies from an earlier, longer list would stay visible beside a short one, so they are
    // hidden here but kept for reuse.
    if (n <= 2 || holder == nullptr) {
        if (list != nullptr) {
            for (const Slot& slot : list->extra) {
                SetShown(slot.image.Get(), false);
                SetShown(slot.text.Get(), false);
            }
        }
        return;
    }
    if (list == nullptr)
        list = holder->AddComponent<TargetList>();
    // Grows to the n - 2 targets between the ends and never shrinks. Numbering goes on from the
    // two fixed slots: with five targets the copies are ImageTarget3, ImageTarget4 and
    // ImageTarget5.
    while (list->extra.size() < n - 2) {
        const std::string number = std::to_string(list->extra.size() + 3);
        list->extra.push_back({CopyOf(second.image, "ImageTarget" + number),
                               CopyOf(second.text, "TextTarget" + number)});
    }
    // Target k at the fraction k / (n - 1) of the way: the first slot, the copies, the second.
    for (std::size_t k = 0; k < list->extra.size(); ++k) {
        const Slot& slot = list->extra[k];
        // Copy k shows target k + 1, and the last target is not for a copy, hence k + 2 < n. With
        // three copies kept and four targets now, copies 0 and 1 are used and copy 2 is hidden.
        const bool used = k + 2 < n;
        SetShown(slot.image.Get(), used);
        SetShown(slot.text.Get(), used);
        if (!used)
            continue;
        // For five targets the three copies stand at 1/4, 2/4 and 3/4 and show targets[1] to
        // targets[3]; targets[4] goes to the second slot.
        const float t = static_cast<float>(k + 1) / static_cast<float>(n - 1);
        PlaceBetween(slot.image.Get(), first.image.Get(), second.image.Get(), t);
        PlaceBetween(slot.text.Get(), first.text.Get(), second.text.Get(), t);
        fill(targets[k + 1], slot);
    }
    fill(targets[n - 1], second);
}

// The copies are held by this list alone, so their references have to be remapped here; TargetsUI
// remaps just its four fixed ones.
void TargetList::RemapReferences(const engine::ObjectMap& map) {
    for (Slot& slot : extra) {
        map.Remap(slot.image);
        map.Remap(slot.text);
    }
}

void TargetsUI::ShowTargets(const std::vector<Target>& targets,
                            const std::vector<engine::Sprite*>& elements,
                            engine::Sprite* supertileOpaueBlocker,
                            engine::Sprite* supertileBellowDestroy,
                            engine::Sprite* supertileTransparentBlocker) {
    // Activated first, because OnOkClick leaves the object inactive and at scale 0.
    gameObject()->SetActive(true);
    // Made, not played: it runs by itself unless auto-play is off here (default or a hold).
    showTween = engine::Tween::Scale(gameObject(), 1.0f, kScaleSeconds);

    TargetList::Show(targets,
                     [&](const Target& target) {
                         return PictureOf(target, elements, supertileOpaueBlocker,
                                          supertileBellowDestroy, supertileTransparentBlocker);
                     },
                     {imageTarget1, textTarget1}, {imageTarget2, textTarget2});
}

void TargetsUI::OnOkClick() {
    // The callback holds a reference to the panel object instead of this, and tests it when the
    // tween ends, 0.3 seconds later.
    engine::Ref<engine::GameObject> panel = gameObject();
    engine::Tween::Scale(gameObject(), 0.0f, kScaleSeconds)
        .OnComplete([panel] {
            if (panel)
                panel->SetActive(false);
        })
        .Play();
}

void TargetsUI::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(imageTarget1);
    map.Remap(textTarget1);
    map.Remap(imageTarget2);
    map.Remap(textTarget2);
}
