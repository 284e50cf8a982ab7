#pragma once
// Component: a behaviour attached to a GameObject. The engine calls its moments:
//   Awake        when created (for a scene being built: after the builder has set its fields)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first Update
//   Update       every frame, LateUpdate after every Update of that frame
//   FixedUpdate  every physics step (fixed step of scaled time)
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    when it is destroyed (children before parents)
// Trigger, contact and tap moments are delivered by the physics and input layers.
// A component class derives from ComponentT<Self> to get its copy operation for templates.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Collider2D;
struct Collision2D;
struct PointerEventData;

/// Maps objects of a template to their copies while instantiating it, so that references a
/// copied component holds into the template can be pointed at the copy.
class ObjectMap {
  public:
    void Add(const Object* from, Object* to) {
        if (index_.empty() && count_ < kInline) {
            inline_[count_++] = {from, to};
            return;
        }
        if (index_.empty()) {
            for (std::size_t i = 0; i < count_; ++i)
                index_[inline_[i].from] = inline_[i].to;
        }
        index_[from] = to;
    }
    Object* Lookup(const Object* from) const {
        if (!index_.empty()) {
            auto it = index_.find(from);
            return it == index_.end() ? nullptr : it->second;
        }
        for (std::size_t i = count_; i-- > 0;) {
            if (inline_[i].from == from)
                return inline_[i].to;
        }
        return nullptr;
    }
    /// Re-points `ref` at the copy when it refers into the template; otherwise leaves it.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* old = ref.Get()) {
            if (Object* to = Lookup(static_cast<const Object*>(old)))
                ref = static_cast<T*>(to);
        }
    }
    template <class T>
    void Remap(T*& ptr) const {
        if (ptr) {
            if (Object* to = Lookup(static_cast<const Object*>(ptr)))
                ptr = static_cast<T*>(to);
        }
    }

  private:
    // Most copies are small (an element: one object, a component or two), so their pairs sit
    // here without allocating; a bigger tree moves to the hash index.
    static constexpr std::size_t kInline = 8;
    struct Entry {
        const Object* from = nullptr;
        Object* to = nullptr;
    };
    std::array<Entry, kInline> inline_{};
    std::size_t count_ = 0;
    std::unordered_map<const Object*, Object*> index_;
};

/// What a component shows of itself to the automation `dump` command and to tests.
class StateWriter {
  public:
    virtual ~StateWriter() = default;
    virtual void Field(std::string_view key, std::string_view value) = 0;
    virtual void Field(std::string_view key, double value) = 0;
    virtual void Field(std::string_view key, bool value) = 0;
    void Field(std::string_view key, const char* value) { Field(key, std::string_view(value)); }
    void Field(std::string_view key, int value) { Field(key, static_cast<double>(value)); }
    void Field(std::string_view key, float value) { Field(key, static_cast<double>(value)); }
};

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    /// The owning object's name (components have no name of their own).
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy (and not a template).
    bool IsActiveAndEnabled() const;

    /// Copy for Instantiate; provided by ComponentT.
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// After a template is copied: point references into the template at the copy.
    virtual void RemapReferences(const ObjectMap& /*map*/) {}
    /// Observable state for automation and tests (type name is added by the caller).
    virtual void Describe(StateWriter& /*out*/) const {}
    /// Short type name used in dumps, e.g. "Button".
    virtual const char* TypeName() const { return "Component"; }

    // Moments. Public so that engine layers can deliver them; game code does not call them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    /// A tap (press and release) on this object's tap area.
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    /// The pointer went down somewhere else after this object was the last one tapped.
    virtual void OnDeselect() {}

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    // Lifecycle bookkeeping, owned by the World.
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroying_ = false;
    bool pendingWake_ = false;  // created inside a build or an Instantiate, not yet woken
    std::uint64_t order_ = 0;   // creation order, for frame iteration
};

/// CRTP helper: `class Button : public ComponentT<Button>` gets Clone() from its copy constructor.
template <class Self, class Base = Component>
class ComponentT : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace engine
