/*
 * Builds and maintains the object hierarchy: parenting, activation, component attachment and the
 * world transform cache. The stored state is local position, angles and scale; WorldValues derives
 * the world values from the parent's on demand and keeps them until a change marks the branch
 * stale. World-space setters convert through the parent first, then store local values. Changes of
 * activity, scene or component list are reported to World::Internals once the object's own fields
 * are updated.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Counterclockwise for positive degrees: (1, 0) turned by 90 becomes about (0, 1). Zero returns
// the input untouched, so no rounding creeps in.
Vector3 RotateZ(Vector3 p, float degrees) {
    if (degrees == 0.0f)
        return p;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// An axis scaled to zero has no inverse; 0 is returned there so that infinity or NaN never enters
// a local transform.
float SafeDiv(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

// --- Component ---

Component::~Component() = default;

const std::string& Component::Name() const {
    // The return type is a reference, so a component without an owner needs a string that outlives
    // the call.
    static const std::string kNone;
    return gameObject_ ? gameObject_->Name() : kNone;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (gameObject_)
        World::Internals::EnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    // A template can report itself active in its hierarchy, so it is excluded separately. The
    // owner is tested before it is dereferenced.
    return enabled_ && !destroying_ && gameObject_ && !gameObject_->IsTemplate() &&
           gameObject_->ActiveInHierarchy();
}

// --- GameObject ---

GameObject::GameObject(std::string name, Scene* scene, bool isTemplate)
    : name_(std::move(name)), isTemplate_(isTemplate), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // Taking the template flag and the scene from the parent up front means SetParent neither
    // rejects the new child nor has to move it between scenes.
    const bool isTemplate = parent && parent->IsTemplate();
    Scene* scene = parent ? parent->scene_ : SceneManager::TargetScene();
    GameObject* go = World::Internals::NewObject(std::move(name), scene, isTemplate);
    if (parent)
        go->SetParent(parent, false);
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    Scene* scene = World::Internals::Building() ? SceneManager::TargetScene() : nullptr;
    return World::Internals::NewObject(std::move(name), scene, true);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    World::Internals::ActiveChanged(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
    // cycle would make the recursion in WorldValues endless.
    for (const GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
            return;
        }
    }
    if (parent && parent->isTemplate_ != isTemplate_) {
        Log::Error("SetParent: '" + name_ + "' cannot mix templates and scene objects");
        return;
    }
    // World values must be read before parent_ changes; afterwards they would be composed through
    // the new parent.
    Vector3 pos{}, euler{}, scale{};
    if (worldPositionStays) {
        pos = Position();
        euler = EulerAngles();
        scale = LossyScale();
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    MarkWorldStale();
    if (parent) {
        parent->children_.push_back(this);
        // A hierarchy lives in one scene: the moved branch follows its new parent.
        if (parent->scene_ != scene_)
            World::Internals::MoveToScene(this, parent->scene_);
    }
    if (worldPositionStays) {
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3{1, 1, 1};
        const Vector3 parentEuler = parent ? parent->EulerAngles() : Vector3{};
        // Angles are undone by subtraction and scale by division: world angle 90 under a parent at
        // 30 gives local 60, and world scale 6 under parent scale 2 gives local 3.
        localEuler_ = euler - parentEuler;
        localScale_ = {SafeDiv(scale.x, parentScale.x), SafeDiv(scale.y, parentScale.y),
                       SafeDiv(scale.z, parentScale.z)};
        SetPosition(pos);
        MarkWorldStale();
    }
    // Needed even though activeSelf_ is unchanged, because the new ancestors may differ in
    // activity from the old ones.
    World::Internals::ActiveChanged(this);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    // Direct children are all compared before any recursion, so a matching child wins over a
    // deeper match under an earlier sibling.
    for (GameObject* c : children_) {
        if (c->name_ == name)
            return c;
    }
    for (GameObject* c : children_) {
        if (GameObject* g = c->FindChild(name))
            return g;
    }
    return nullptr;
}

void GameObject::MarkWorldStale() {
    worldValid_ = false;
    for (GameObject* child : children_) {
        if (child->worldValid_)
            child->MarkWorldStale();
    }
}

// The same arithmetic, in the same order, as composing through every ancestor on each call.
const GameObject::WorldTransform& GameObject::WorldValues() const {
    if (worldValid_)
        return world_;
    WorldTransform w;
    if (!parent_) {
        w.position = localPosition_;
        w.euler = localEuler_;
        w.scale = localScale_;
    } else {
        // Asking the parent first refreshes stale ancestors, so a valid object never sits below a
        // stale one. MarkWorldStale relies on this when it skips children already stale.
        const WorldTransform& p = parent_->WorldValues();
        // The order is scale, turn, then move. Local (1, 0) under a parent at (5, 0) with scale 2
        // and angle 90 becomes (2, 0), then (0, 2), then world (5, 2).
        const Vector3 scaled{localPosition_.x * p.scale.x, localPosition_.y * p.scale.y,
                             localPosition_.z * p.scale.z};
        const Vector3 turned = p.euler.z == 0.0f
                                   ? scaled
                                   : Vector3{scaled.x * p.cos - scaled.y * p.sin,
                                             scaled.x * p.sin + scaled.y * p.cos, scaled.z};
        w.position = p.position + turned;
        w.euler = p.euler + localEuler_;
        w.scale = {p.scale.x * localScale_.x, p.scale.y * localScale_.y, p.scale.z * localScale_.z};
    }
    // With a zero angle the defaults, cosine 1 and sine 0, already hold.
    if (w.euler.z != 0.0f) {
        const float r = w.euler.z * kDegToRad;
        w.cos = std::cos(r);
        w.sin = std::sin(r);
    }
    world_ = w;
    worldValid_ = true;
    return world_;
}

Vector3 GameObject::Position() const {
    return WorldValues().position;
}

void GameObject::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    TransformChanged();
}

Vector3 GameObject::EulerAngles() const {
    return WorldValues().euler;
}

void GameObject::SetEulerAngles(Vector3 degrees) {
    // The difference is not wrapped: world 10 under a parent at 350 is stored as -340, which adds
    // back to exactly 10.
    localEuler_ = parent_ ? degrees - parent_->EulerAngles() : degrees;
    TransformChanged();
}

Vector3 GameObject::LossyScale() const {
    return WorldValues().scale;
}

Vector3 GameObject::TransformPoint(Vector3 local) const {
    const WorldTransform& w = WorldValues();
    const Vector3 scaled{local.x * w.scale.x, local.y * w.scale.y, local.z * w.scale.z};
    if (w.euler.z == 0.0f)
        return w.position + scaled;
    return w.position + Vector3{scaled.x * w.cos - scaled.y * w.sin,
                                scaled.x * w.sin + scaled.y * w.cos, scaled.z};
}

// Undoes TransformPoint in reverse order: move, turn, scale. World (5, 2) for an object at (5, 0)
// with angle 90 and scale 2 gives (0, 2), then (2, 0), then local (1, 0), up to rounding.
Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = LossyScale();
    const Vector3 d = RotateZ(world - Position(), -EulerAngles().z);
    return {SafeDiv(d.x, s.x), SafeDiv(d.y, s.y), SafeDiv(d.z, s.z)};
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // The owner is set and the component is in the list before the world hears of it. The raw
    // pointer is taken earlier because the move empties c.
    World::Internals::ComponentAdded(raw);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* go : World::Get().AllObjects()) {
        // Templates report no scene, so they are never listed as roots.
        if (go->GetScene() == this && go->Parent() == nullptr)
            out.push_back(go);
    }
    return out;
}

}  // namespace engine
