#pragma once
// World: owns every object, runs the frame, and is where the free functions below act.
// One frame (Step):
//   1. time advances (scaled by the time scale);
//   2. fixed steps for the scaled time accumulated: FixedUpdate of every component, then the
//      FixedStep systems (physics), which deliver their buffered contacts after the step;
//   3. EarlyUpdate systems (input: taps and UI events);
//   4. Start of components that have not started, then Update of every active component
//      (but members of a paused group that withhold it, engine/core/PauseGroup.h);
//   5. AfterUpdate systems (delayed calls and routines, tweens, animators);
//   6. LateUpdate;
//   7. end of frame: deferred destroys, then a pending scene load (its components Start at
//      once, so the frame drawn next shows what they prepared); EndOfFrame systems.
// Components created during a phase are not called by that phase; they start next frame.
// Game code that throws while the world calls it is logged and skipped (engine/core/ErrorPolicy.h):
// the rest of the frame happens all the same.
//
// The world is locked while it runs game code (a frame, a scene builder, a reset, a moment
// delivered outside a frame): what would free objects under the running code (Reset, a load
// at once, replacing the build list) is refused there with an error naming the call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

class World {
  public:
    enum class Phase { FixedStep, EarlyUpdate, AfterUpdate, EndOfFrame };

    static World& Get();
    /// For tests and a clean shutdown: destroys every object (scenes, templates, persistent
    /// ones; their OnDisable/OnDestroy run), drops pending destroys and loads, removes every
    /// system, then calls the reset hooks (which may add their systems again at once or on
    /// their next use), and resets Time, Application, Scheduler, SceneManager (the build list
    /// stays) and Random (unseeded). The log is left alone. Refused (logged, false) while the
    /// world is locked.
    static bool Reset();

    /// Runs one frame of `unscaledDt` seconds.
    void Step(float unscaledDt);

    /// Engine layers plug in here, for the world's life; returns the system's number (1 up).
    int AddSystem(Phase phase, std::function<void()> fn);
    /// Called by Reset, so layers can drop their state (tween lists, physics world, ...).
    /// Hooks stay registered across resets.
    int AddResetHook(std::function<void()> fn);
    /// True while Step runs.
    bool InStep() const;
    /// Why the world is locked now ("during a frame", "while a scene is built", ...), or
    /// nullptr when changes that free objects may be made.
    const char* LockReason() const;

    /// All live, non-template objects in creation order (includes inactive ones).
    std::vector<GameObject*> AllObjects() const;
    std::size_t ObjectCount() const;

    /// How GameObject, Component and SceneManager tell the world what they make, change and
    /// destroy: private to engine/core (engine/core/WorldInternals.h).
    struct Internals;

    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

  private:
    World();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Destroys a GameObject (with its children) or a Component. With delay 0 it happens at the
/// end of the current frame, otherwise after `delay` seconds of scaled time.
void Destroy(Object* obj, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0.0f) {
    if (T* p = ref.Get())
        Destroy(static_cast<Object*>(p), delay);
}
/// Destroys at once: OnDisable/OnDestroy run now and references test false on return.
void DestroyImmediate(Object* obj);

/// Deep copy of a template (or of any object). The copy keeps the original's local position,
/// rotation and scale unless given, has no parent unless given, and references its components
/// held into the original are re-pointed at the copy.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Vector3 eulerDegrees,
                        GameObject* parent = nullptr);
/// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(const T* component, GameObject* parent = nullptr);
template <class T>
T* Instantiate(const T* component, Vector3 position, Vector3 eulerDegrees,
               GameObject* parent = nullptr);

/// Keeps the object alive across scene loads. A child is first moved to the root (keeping its
/// world placement), since only whole hierarchies can change scene.
void DontDestroyOnLoad(GameObject* go);

/// First component of type T on an active object of the loaded scenes, in creation order.
template <class T>
T* FindObjectOfType() {
    for (GameObject* go : World::Get().AllObjects()) {
        if (!go->ActiveInHierarchy())
            continue;
        if (T* t = go->GetComponent<T>())
            return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* go : World::Get().AllObjects()) {
        if (!go->ActiveInHierarchy())
            continue;
        for (T* t : go->GetComponents<T>())
            out.push_back(t);
    }
    return out;
}
/// First active object with this name in the loaded scenes, or nullptr.
GameObject* FindGameObject(const std::string& name);

// --- template definitions ---
namespace detail {
GameObject* InstantiateMapped(const GameObject* original, const Vector3* position,
                              const Vector3* euler, GameObject* parent, ObjectMap& map);
}
template <class T>
T* Instantiate(const T* component, GameObject* parent) {
    ObjectMap map;
    detail::InstantiateMapped(component->gameObject(), nullptr, nullptr, parent, map);
    return static_cast<T*>(map.Lookup(component));
}
template <class T>
T* Instantiate(const T* component, Vector3 position, Vector3 eulerDegrees, GameObject* parent) {
    ObjectMap map;
    detail::InstantiateMapped(component->gameObject(), &position, &eulerDegrees, parent, map);
    return static_cast<T*>(map.Lookup(component));
}

}  // namespace engine
