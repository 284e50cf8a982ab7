/*
 * Fills a panel with the first two targets of a level, scales it in, and on OK shrinks it and then
 * switches it off. ShowTargets activates the object before it makes the tween, and chooses each
 * picture through PictureOf; OnOkClick undoes both steps in reverse order.
 */
#include "m3game/view/TargetsUI.h"

#include <string>

#include "engine/core/GameObject.h"

namespace {

constexpr float kScaleSeconds = 0.3f;

engine::Sprite* PictureOf(const Target& target, const std::vector<engine::Sprite*>& elements,
                          engine::Sprite* opaque, engine::Sprite* below,
                          engine::Sprite* transparent) {
    switch (target.targetType) {
        case TargetType::Element:
            // Piece types count from 1 and pictures from 0, so data 3 takes elements[2]. Data 0
            // wraps to a huge index, for which at() throws, as it does past the end.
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

}  // namespace

void TargetsUI::ShowTargets(const std::vector<Target>& targets,
                            const std::vector<engine::Sprite*>& elements,
                            engine::Sprite* supertileOpaueBlocker,
                            engine::Sprite* supertileBellowDestroy,
                            engine::Sprite* supertileTransparentBlocker) {
    gameObject()->SetActive(true);
    // Made, not played: with the default auto-play on it runs by itself.
    showTween = engine::Tween::Scale(gameObject(), 1.0f, kScaleSeconds);

    // A third or later target is not shown here. With no targets the second slot is hidden and the
    // first keeps its former content.
    const bool two = targets.size() >= 2;
    if (imageTarget2)
        imageTarget2->gameObject()->SetActive(two);
    if (textTarget2)
        textTarget2->gameObject()->SetActive(two);
    const auto fill = [&](const Target& target, engine::Image* image, engine::Label* text) {
        engine::Sprite* picture = PictureOf(target, elements, supertileOpaueBlocker,
                                            supertileBellowDestroy, supertileTransparentBlocker);
        if (image != nullptr)
            image->SetSprite(picture);
        if (text != nullptr)
            text->SetText(std::to_string(target.count));
    };
    if (!targets.empty())
        fill(targets[0], imageTarget1.Get(), textTarget1.Get());
    if (two)
        fill(targets[1], imageTarget2.Get(), textTarget2.Get());
}

void TargetsUI::OnOkClick() {
    // The callback runs after the shrink, when the panel may be gone, so it holds a reference and
    // tests it. Deactivating any earlier would hide the panel before the shrink is seen.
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
