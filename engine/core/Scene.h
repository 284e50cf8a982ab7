#pragma once
// Scenes and their loading. A build list of (name, builder) gives names and build indices; a
// builder is the "editor" of a scene: it creates the objects, adds components and sets fields.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
  public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    /// Objects of this scene without a parent, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;

    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  private:
    friend class SceneManager;
    friend struct SceneLoader;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
};

/// A background load. Activation waits until allowSceneActivation is true; the scene is then
/// switched at the end of that frame.
class AsyncOperation {
  public:
    bool allowSceneActivation = true;
    bool IsDone() const { return done_; }
    /// 0.9 while waiting for activation, 1 once done (as players of such loads expect).
    float Progress() const { return done_ ? 1.0f : 0.9f; }
    const std::string& SceneName() const { return sceneName_; }
    Event<> completed;

  private:
    friend class SceneManager;
    friend struct SceneLoader;
    std::string sceneName_;
    int buildIndex_ = -1;
    bool done_ = false;
    bool cancelled_ = false;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    /// Replaces the build list; index in the list = build index. Refused (logged, false) while
    /// the world is locked (during a frame, in a builder).
    static bool SetBuildList(std::vector<std::pair<std::string, Builder>> scenes);
    static void AddToBuild(std::string name, Builder builder);
    static int SceneCountInBuildSettings();
    static std::string SceneNameByBuildIndex(int index);  // "" if out of range
    static int BuildIndexOf(const std::string& name);     // -1 if unknown

    /// Direct single-scene load, performed at the end of the current frame. An unknown name
    /// or index logs an error naming it and returns false; the current scene stays.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    /// Background single-scene load. Returns nullptr (and logs) for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Loads at once, outside a frame: for the app's first scene and for tests. Called while
    /// the world is locked (during a frame, in a builder) it logs an error and becomes a
    /// LoadScene: the load happens at the end of the frame.
    static bool LoadSceneNow(const std::string& name);

    static Scene* GetActiveScene();
    /// The scene that new objects go to (the one being built, else the active one).
    static Scene* TargetScene();
    /// The scene holding objects kept across loads.
    static Scene* PersistentScene();

    /// Raised after a loaded scene's components were created (Awake, OnEnable), before Start.
    static Event<Scene*, LoadSceneMode>& sceneLoaded();

    /// Called by the World at the end of a frame; true when a scene was loaded.
    static bool ProcessPendingLoad();
    static void Reset();
};

}  // namespace engine
