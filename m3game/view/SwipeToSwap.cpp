/*
 * Turns a press and drag on the field into the two cell taps that make a swap. Update stores the
 * cell under a fresh press and the press point in the field's own units, compares later pointer
 * positions with it, and once the drag is long enough finds the neighbour by position and taps
 * both cells. pressed_ carries the gesture from frame to frame; while it is empty, Update has
 * nothing to do until the next press.
 */
#include "m3game/view/SwipeToSwap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Camera.h"

namespace Tovrel::VantleMatch3Game {

GamefieldCell* SwipeToSwap::CellAt(engine::Vector2 screen) const {
    engine::GameObject* hit = engine::PointerRouter::ObjectAt(screen);
    GamefieldCell* cell = hit ? hit->GetComponent<GamefieldCell>() : nullptr;
    // The object hit may carry a cell this field does not list; IndexOfCell then gives -1 and the
    // press is ignored.
    return cell && gamefield->IndexOfCell(cell) >= 0 ? cell : nullptr;
}

engine::Vector2 SwipeToSwap::FieldPoint(engine::Vector3 screenYUp) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return {};
    const engine::Vector3 world = camera->ScreenToWorldPoint({screenYUp.x, screenYUp.y, 0.0f});
    return gamefield->gameObject()->InverseTransformPoint({world.x, world.y, 0.0f}).XY();
}

GamefieldCell* SwipeToSwap::Neighbour(const GamefieldCell* from, engine::Vector2 step) const {
    const engine::Vector3 at = from->gameObject()->LocalPosition();
    const engine::Vector2 want{at.x + step.x, at.y + step.y};
    const float pitch = 1.0f + std::fabs(gamefield->offset.x);
    for (const auto& ref : gamefield->gamefieldCells) {
        GamefieldCell* cell = ref.Get();
        if (!cell)
            continue;
        const engine::Vector3 p = cell->gameObject()->LocalPosition();
        // Half a pitch of tolerance absorbs rounding: with offset.x 0.1 a cell within 0.55 of the
        // wanted point on both axes matches.
        if (std::fabs(p.x - want.x) < pitch / 2 && std::fabs(p.y - want.y) < pitch / 2)
            return cell;
    }
    return nullptr;
}

void SwipeToSwap::Update() {
    Gamefield* field = gamefield.Get();
    if (!field)
        return;
    if (engine::Input::GetMouseButtonDown()) {
        pressed_ = CellAt(engine::Input::PointerPixels());
        pressPoint_ = FieldPoint(engine::Input::mousePosition());
    }
    GamefieldCell* from = pressed_.Get();
    if (!from)
        return;
    if (!engine::Input::GetMouseButton()) {
        pressed_.Reset();
        return;
    }
    const engine::Vector2 now = FieldPoint(engine::Input::mousePosition());
    const float dx = now.x - pressPoint_.x;
    const float dy = now.y - pressPoint_.y;
    const float pitchX = 1.0f + field->offset.x;
    const float pitchY = 1.0f + field->offset.y;
    // With no offset, a drag of 0.33 on both axes is still a tap, while 0.34 on either one is a
    // swipe.
    if (std::fabs(dx) <= kThreshold * pitchX && std::fabs(dy) <= kThreshold * pitchY)
        return;
    // The drag's main direction picks the neighbour; rows grow downwards, local y upwards.
    const bool across = std::fabs(dx) / pitchX >= std::fabs(dy) / pitchY;
    const engine::Vector2 step = across ? engine::Vector2{dx > 0 ? pitchX : -pitchX, 0.0f}
                                        : engine::Vector2{0.0f, dy > 0 ? pitchY : -pitchY};
    // Cleared before the neighbour is looked up, so that one press gives at most one swipe, even
    // at the edge.
    pressed_.Reset();
    engine::PointerRouter::CancelPress();
    GamefieldCell* to = Neighbour(from, step);
    if (!to)
        return;
    const engine::PointerEventData tap;
    if (field->firstSelectedCell.Get() != from) {
        if (field->firstSelectedCell)
            field->ResetSelectedCells();
        from->OnPointerClick(tap);
    }
    to->OnPointerClick(tap);
}

void SwipeToSwap::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(gamefield);
    map.Remap(pressed_);
}

}  // namespace Tovrel::VantleMatch3Game
