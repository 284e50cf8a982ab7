#pragma once
// Private to engine/core (World.cpp, GameObject.cpp, Scene.cpp): the world's entry points for the
// objects and scenes it owns. Game code and the other engine layers use World.h's free functions
// (Destroy, Instantiate, DontDestroyOnLoad, ...) instead.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine {

struct World::Internals {
    static GameObject* NewObject(std::string name, Scene* scene, bool isTemplate);
    static void ComponentAdded(Component* c);
    static void ActiveChanged(GameObject* go);
    static void EnabledChanged(Component* c);
    static void DestroyNow(Object* obj);
    static void DestroyLater(Object* obj, float delay);
    /// Performs the pending end-of-frame destroys now (Step does it at the end of a frame).
    static void FlushDestroyed();
    /// Destroys every object of the scene (and the templates its builder made).
    static void UnloadScene(Scene* scene);
    /// Deferred-awake window while a scene builder runs: components added during it wake
    /// only when EndBuild is called, in creation order, after the builder has set their fields.
    static void BeginBuild();
    static void EndBuild();
    static bool Building();
    /// While held (Instantiate copying a tree), new components wait to be woken.
    static void HoldWake(bool hold);
    /// Adds an already made component (a copy) to an object.
    static void AttachComponent(GameObject* go, std::unique_ptr<Component> c);
    /// Room for a copy's components, so that attaching them does not grow the list one by one.
    static void ReserveComponents(GameObject* go, std::size_t count);
    /// Moves a root object and its children to another scene.
    static void MoveToScene(GameObject* root, Scene* scene);
};

}  // namespace engine
