/*
 * Makes 2D colliders tappable by giving the pointer router two callbacks: one lists the objects
 * whose colliders overlap a world point, the other finds a collider's centre.
 */
#include "engine/input/ColliderTaps.h"

#include "engine/core/GameObject.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/Physics2D.h"

namespace engine {

void AddColliderTapSource() {
    // Stays set for the whole run, like the source itself, so colliders are not listed twice.
    static bool added = false;
    if (added)
        return;
    added = true;
    WorldTapSource source;
    source.hits = [](Vector2 world, std::vector<GameObject*>& hits) {
        for (Collider2D* c : Physics2D::OverlapPointAll(world))
            hits.push_back(c->gameObject());
    };
    source.center = [](const GameObject* go, Vector2& world) {
        const Collider2D* c = go->GetComponent<Collider2D>();
        if (!c || !c->IsActiveAndEnabled())
            return false;
        const Vector3 p = go->TransformPoint({c->Offset().x, c->Offset().y, 0.0f});
        world = {p.x, p.y};
        return true;
    };
    PointerRouter::AddWorldTapSource(std::move(source));
}

}  // namespace engine
