/*
 * Turns queued pointer events into calls on components. ProcessFrame takes the events from Input,
 * finds the object under each press or release with ObjectAt, and passes the moment to that
 * object's components through Deliver. ObjectAt asks the canvases first and the world only when no
 * UI catches the point. One RouterState carries the press, the selection and the world sources
 * from event to event and across frames. Points arrive with y down and ToYUp flips them, so hit
 * tests and event data work with y up.
 */
#include "engine/input/PointerRouter.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/ColliderTaps.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/TapArea.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

struct RouterState {
    bool installed = false;
    // Unlike installed, this is never cleared, so the reset hook and the collider source are added
    // only once per process.
    bool hookAdded = false;
    // Held as a Ref because the object may be destroyed between press and release; Get is checked
    // for null before use.
    Ref<GameObject> press;
    Vector2 pressPosition;  // y up
    Ref<GameObject> selected;
    PointerRouter::PressRecord lastPress;
    // Ordered by id, so sources are asked in the order they were registered.
    std::map<int, WorldTapSource> sources;
    int nextSource = 0;
};

RouterState& R() {
    static RouterState r;
    return r;
}

// With a screen 600 pixels high, y 100 from the top becomes 500 from the bottom.
Vector2 ToYUp(Vector2 topLeft) {
    return {topLeft.x, static_cast<float>(Screen::height()) - topLeft.y};
}

// The point goes into the object's local space, so a rotated or scaled rectangle can be tested as
// an upright one. The screen point serves directly as the UI's world point.
bool RectContains(const GameObject* go, const RectTransform* rt, Vector2 pointYUp) {
    const Vector3 local = go->InverseTransformPoint({pointYUp.x, pointYUp.y, 0.0f});
    return rt->LocalRect().Contains(local.XY());
}

// One enabled group that does not block is enough to let the pointer through; disabled groups have
// no say.
bool BlocksItself(const GameObject* go) {
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (g->Enabled() && !g->blocksRaycasts())
            return false;
    }
    return true;
}

// The object that handles a tap on a graphic of `go`: the nearest control at or above it within
// its canvas, else the graphic's own object.
GameObject* HandlerOf(GameObject* go) {
    for (GameObject* g = go; g; g = g->Parent()) {
        for (Selectable* s : g->GetComponents<Selectable>()) {
            // A disabled control is passed over, so an enabled one further up may still take the
            // tap.
            if (s->Enabled())
                return g;
        }
        // Tested after the controls, so a control on the canvas object itself still counts.
        if (g->GetComponent<Canvas>())
            break;
    }
    return go;
}

// Topmost catching graphic in the subtree: later siblings and children are drawn over earlier
// ones and their parents, so they are asked first.
GameObject* HitUi(GameObject* go, Vector2 pointYUp) {
    // This drops the whole subtree, so children of an inactive or non-blocking object are never
    // asked.
    if (!go->ActiveSelf() || !BlocksItself(go))
        return nullptr;
    const auto& children = go->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = HitUi(*it, pointYUp))
            return hit;
    }
    // Looked up only after the children: an object without a RectTransform can still have children
    // that catch the pointer, and a child may be hit outside its parent's rectangle.
    const RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt)
        return nullptr;
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (g->Enabled() && g->raycastTarget && RectContains(go, rt, pointYUp)) {
            return HandlerOf(go);
        }
    }
    return nullptr;
}

GameObject* HitCanvases(Vector2 pointYUp) {
    std::vector<Canvas*> canvases = Canvas::AllInOrder();
    // The last canvas in order is on top. Each one is laid out just before its test, so the
    // rectangles tested are current.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        (*it)->ApplyLayout();
        if (GameObject* hit = HitUi((*it)->gameObject(), pointYUp))
            return hit;
    }
    return nullptr;
}

struct WorldHit {
    GameObject* go;
    int layer;
    int order;
    float z;
    std::size_t creation;
};

// Whether a is drawn over b (and so is hit first).
bool Above(const WorldHit& a, const WorldHit& b) {
    // Keys are compared strictly in turn: layer 2 with order 0 beats layer 1 with order 9, and z
    // matters only when both are equal.
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (a.order != b.order)
        return a.order > b.order;
    if (a.z != b.z)
        return a.z < b.z;  // the camera looks along +z: smaller z is nearer
    return a.creation > b.creation;
}

GameObject* HitWorld(Vector2 pointYUp) {
    Camera* camera = Camera::main();
    if (!camera)
        return nullptr;
    const Vector2 world = camera->ScreenToWorldPoint({pointYUp.x, pointYUp.y, 0.0f}).XY();
    std::vector<GameObject*> hits;
    const std::vector<GameObject*> all = World::Get().AllObjects();
    for (GameObject* go : all) {
        if (!go->ActiveInHierarchy())
            continue;
        for (const auto& c : go->AllComponents()) {
            const auto* area = dynamic_cast<const ITapArea*>(c.get());
            if (area && c->Enabled() && area->ContainsWorldPoint(world)) {
                hits.push_back(go);
                // One matching area is enough; without the break an object with several areas
                // would be listed repeatedly.
                break;
            }
        }
    }
    // A source may append an object that is already listed. That is harmless, since equal entries
    // never rank above each other.
    for (const auto& [id, source] : R().sources) {
        if (source.hits)
            source.hits(world, hits);
    }
    const WorldHit* best = nullptr;
    std::vector<WorldHit> ranked;
    ranked.reserve(hits.size());
    const int defaultLayer = SortingLayer::IndexOf("Default");
    for (GameObject* go : hits) {
        // Sources fill the list themselves, so null and inactive entries are filtered here.
        if (!go || !go->ActiveInHierarchy())
            continue;
        // An object without a Renderer ranks as Default layer, order 0.
        WorldHit h{go, defaultLayer, 0, go->Position().z, 0};
        if (const Renderer* r = go->GetComponent<Renderer>()) {
            h.layer = r->sortingLayerIndex();
            h.order = r->sortingOrder();
        }
        // The index in the world's list stands for age, a higher one counting as newer. An object
        // not found there gets the list's size and so ranks as newest.
        h.creation = static_cast<std::size_t>(std::find(all.begin(), all.end(), go) - all.begin());
        ranked.push_back(h);
    }
    for (const WorldHit& h : ranked) {
        if (!best || Above(h, *best))
            best = &h;
    }
    return best ? best->go : nullptr;
}

template <class Fn>
void Deliver(GameObject* go, const char* moment, Fn&& fn) {
    if (!go)
        return;
    // Snapshot: a handler may add or destroy components (or the object) while we deliver.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->AllComponents())
        targets.emplace_back(c.get());
    // Each component is checked again right before its call, so one that an earlier handler
    // destroyed or disabled is skipped.
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        // A member of a paused group still catches the pointer (it is there to see), but the
        // moment is not delivered to it.
        if (c && c->IsActiveAndEnabled() && !PauseGroup::Withholds(c, PauseGate::Pointer))
            Guarded(moment, c, [&] { fn(*c); });
    }
}

// Reads the stored pressPosition, so a press must store its own before calling this. Without a
// main camera worldPosition keeps its default.
PointerEventData MakeEvent(Vector2 topLeft, GameObject* press) {
    PointerEventData e;
    e.position = ToYUp(topLeft);
    e.pressPosition = R().pressPosition;
    if (Camera* camera = Camera::main()) {
        e.worldPosition = camera->ScreenToWorldPoint({e.position.x, e.position.y, 0.0f});
    }
    e.pointerPress = press;
    return e;
}

}  // namespace

void PointerRouter::Install() {
    RouterState& r = R();
    if (!r.hookAdded) {
        r.hookAdded = true;
        AddColliderTapSource();
        World::Get().AddResetHook([] {
            // Reset removed our system; the next feed puts it back.
            R().installed = false;
            Input::Reset();
            PointerRouter::Reset();
        });
    }
    if (r.installed)
        return;
    r.installed = true;
    World::Get().AddSystem(World::Phase::EarlyUpdate, [] { PointerRouter::ProcessFrame(); });
}

void PointerRouter::ProcessFrame() {
    RouterState& r = R();
    for (const Input::PointerEvent& ev : Input::BeginFrame()) {
        switch (ev.kind) {
            case Input::PointerEvent::Kind::Down: {
                GameObject* target = ObjectAt(ev.screen);
                GameObject* previous = r.selected.Get();
                // Cleared before OnDeselect runs, so Selected() gives nullptr inside that handler.
                // Pressing the same object again sends no OnDeselect.
                r.selected.Reset();
                if (previous && previous != target) {
                    Deliver(previous, "OnDeselect", [](Component& c) { c.OnDeselect(); });
                }
                r.pressPosition = ToYUp(ev.screen);
                r.press = target;
                // Counts presses that hit nothing too; the name is copied before OnPointerDown,
                // which may remove the object.
                ++r.lastPress.count;
                r.lastPress.target =
                    target ? std::optional<std::string>(target->Name()) : std::nullopt;
                if (target) {
                    r.selected = target;
                    const PointerEventData e = MakeEvent(ev.screen, target);
                    Deliver(target, "OnPointerDown", [&e](Component& c) { c.OnPointerDown(e); });
                }
                break;
            }
            case Input::PointerEvent::Kind::Up: {
                // The stored press is cleared before any handler runs, and the rest of the release
                // works from this copy.
                const Ref<GameObject> pressRef = r.press;
                r.press.Reset();
                GameObject* press = pressRef.Get();
                // Null when the press hit nothing, was cancelled, or its object is gone; the
                // release is then dropped.
                if (!press)
                    break;
                const PointerEventData e = MakeEvent(ev.screen, press);
                Deliver(press, "OnPointerUp", [&e](Component& c) { c.OnPointerUp(e); });
                // The up handlers may have moved or removed things: ask again where the tap is.
                if (pressRef.Get() && ObjectAt(ev.screen) == press) {
                    Deliver(press, "OnPointerClick", [&e](Component& c) { c.OnPointerClick(e); });
                }
                break;
            }
            case Input::PointerEvent::Kind::Move:
                break;
        }
    }
}

// Only the press is dropped; the selection stays, so the next press elsewhere still sends
// OnDeselect.
void PointerRouter::CancelPress() {
    R().press.Reset();
}

GameObject* PointerRouter::ObjectAt(Vector2 screenPixels) {
    const Vector2 p = ToYUp(screenPixels);
    if (GameObject* ui = HitCanvases(p))
        return ui;
    return HitWorld(p);
}

bool PointerRouter::TapPointOf(const GameObject* go, Vector2& screenPixels) {
    if (!go || !go->ActiveInHierarchy())
        return false;
    const float h = static_cast<float>(Screen::height());
    if (const RectTransform* rt = go->GetComponent<RectTransform>()) {
        if (Canvas* canvas = go->GetComponentInParent<Canvas>()) {
            // A group that lets the pointer through (a hidden popup) leaves nothing to tap.
            if (!CanvasGroup::BlocksRaycastsOf(go))
                return false;
            bool catches = false;
            // A graphic on a child counts as well, but the point returned is the centre of this
            // object's own rectangle. When nothing catches, the search goes on to world tap areas.
            for (Graphic* g : go->GetComponentsInChildren<Graphic>()) {
                if (g->Enabled() && g->raycastTarget)
                    catches = true;
            }
            if (catches) {
                canvas->ApplyLayout();
                const Vector3 c = go->TransformPoint(Vector3(rt->LocalRect().Center()));
                // Flips back to y down: at height 600, a centre at y 500 gives 100.
                screenPixels = {c.x, h - c.y};
                return true;
            }
        }
    }
    Camera* camera = Camera::main();
    if (!camera)
        return false;
    auto toScreen = [&](Vector2 world) {
        const Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
        screenPixels = {s.x, h - s.y};
        return true;
    };
    for (const auto& c : go->AllComponents()) {
        const auto* area = dynamic_cast<const ITapArea*>(c.get());
        if (area && c->Enabled())
            return toScreen(area->TapCenter());
    }
    // The first source that knows a centre for the object wins.
    for (const auto& [id, source] : R().sources) {
        Vector2 world;
        if (source.center && source.center(go, world))
            return toScreen(world);
    }
    return false;
}

GameObject* PointerRouter::Selected() {
    return R().selected.Get();
}

int PointerRouter::AddWorldTapSource(WorldTapSource source) {
    // Ids start at 1 and are not reused after removal, so an old id cannot remove a newer source.
    const int id = ++R().nextSource;
    R().sources.emplace(id, std::move(source));
    return id;
}

void PointerRouter::RemoveWorldTapSource(int id) {
    R().sources.erase(id);
}

const PointerRouter::PressRecord& PointerRouter::LastPress() {
    return R().lastPress;
}

// The LastPress record is kept too, so its count goes on rising across resets.
void PointerRouter::Reset() {
    RouterState& r = R();
    r.press.Reset();
    r.selected.Reset();
    r.pressPosition = {};
}

}  // namespace engine
