#pragma once
// GameObject: a named node of a scene with a transform (local position, rotation as Euler
// degrees, local scale), a parent and children, an active flag, a tag and its components.
// Objects are owned by the World; everybody else holds a raw pointer only for the moment or a
// Ref<GameObject> for longer. World transforms compose in the 2D plane: rotation about z and
// scale in x and y (z of a position is carried through for ordering only).

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    /// A new object in the active scene (or in the scene being built).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    /// A new template: kept outside every scene, never updated, copied by Instantiate.
    static GameObject* CreateTemplate(std::string name);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active. Templates answer from their own flags (so
    /// their components can be looked up), but they never receive moments.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsTemplate() const { return isTemplate_; }

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t i) const { return children_.at(i); }
    /// First descendant (depth first) with this name, or nullptr.
    GameObject* FindChild(const std::string& name) const;
    /// The scene holding this object; nullptr for templates.
    Scene* GetScene() const { return isTemplate_ ? nullptr : scene_; }

    // Transform.
    // World values are kept until this object or an ancestor moves, turns, scales or changes
    // parent; they are then worked out again from the parent's, on the next question.
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        TransformChanged();
    }
    Vector3 Position() const;  // world
    void SetPosition(Vector3 world);
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees) {
        localEuler_ = degrees;
        TransformChanged();
    }
    Vector3 EulerAngles() const;  // world (z composed through parents)
    void SetEulerAngles(Vector3 degrees);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        TransformChanged();
    }
    Vector3 LossyScale() const;  // world scale
    /// World point of a point given in this object's local space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroying_)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->destroying_)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    /// This object first, then descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || ActiveInHierarchy()) {
            if (T* t = GetComponent<T>())
                return t;
        }
        for (GameObject* ch : children_) {
            if (T* t = ch->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_) {
            if (T* t = g->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components_; }

  private:
    friend class World;
    friend class Scene;
    GameObject(std::string name, Scene* scene, bool isTemplate);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (const auto& c : components_) {
            if (c->destroying_)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        for (GameObject* ch : children_)
            ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool destroying_ = false;
    bool activeInHierarchy_ = true;  // cached: activeSelf_ of this object and its ancestors
    // Owning scene. For a template: the scene whose builder made it (unloaded with it), or
    // nullptr for templates made outside a build, which live until World::Reset.
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    std::uint64_t order_ = 0;

    // The world transform, valid while `worldValid_`. An object whose world values are stale
    // has stale descendants too, so marking stops at the first one already marked.
    struct WorldTransform {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        float cos = 1.0f;  // of euler.z
        float sin = 0.0f;
    };
    mutable WorldTransform world_;
    mutable bool worldValid_ = false;
    void TransformChanged() {
        if (worldValid_)
            MarkWorldStale();
    }
    void MarkWorldStale();
    const WorldTransform& WorldValues() const;
};

}  // namespace engine
