#include "engine/core/Scene.h"

#include "engine/core/ErrorPolicy.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

struct SceneState {
    std::vector<std::pair<std::string, SceneManager::Builder>> build;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    // A replaced scene lives on while objects still point at it (one made by an OnDestroy of
    // the scene being unloaded lands in it); it is freed at a later load once none does. The
    // pointer the scene-loaded event hands out is good until the next load.
    std::vector<std::unique_ptr<Scene>> retired;
    Scene* building = nullptr;
    int pendingIndex = -1;
    std::vector<std::shared_ptr<AsyncOperation>> async;
    Event<Scene*, LoadSceneMode> loaded;
};

SceneState& S() {
    static SceneState* state = new SceneState();
    return *state;
}

bool KnownIndex(int index) {
    return index >= 0 && index < static_cast<int>(S().build.size());
}

void UnknownName(const std::string& name) {
    Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the build list");
}

}  // namespace

struct SceneLoader {
    static void Perform(int index) {
        SceneState& s = S();
        // Copies: a builder may add to the build list.
        const std::string name = s.build[static_cast<std::size_t>(index)].first;
        const SceneManager::Builder builder = s.build[static_cast<std::size_t>(index)].second;
        if (s.active) {
            World::Internals::UnloadScene(s.active.get());
            s.active->loaded_ = false;
            s.retired.push_back(std::move(s.active));
        }
        s.active = std::make_unique<Scene>(name, index);
        s.active->loaded_ = true;
        Scene* scene = s.active.get();
        s.building = scene;
        World::Internals::BeginBuild();
        if (builder)
            Guarded("Building scene '" + name + "'", nullptr, [&] { builder(*scene); });
        s.building = nullptr;
        World::Internals::EndBuild();
        Guarded("A scene-loaded handler", nullptr,
                [&] { s.loaded.Raise(scene, LoadSceneMode::Single); });
        std::erase_if(s.retired, [](const std::unique_ptr<Scene>& old) {
            return old->GetRootGameObjects().empty();
        });
    }
};

bool SceneManager::SetBuildList(std::vector<std::pair<std::string, Builder>> scenes) {
    // Build indices are how the running game names scenes: they must not change under it.
    if (const char* reason = World::Get().LockReason()) {
        Log::Error(std::string("SetBuildList was called ") + reason +
                   ": refused, the build list stays as it is");
        return false;
    }
    S().build = std::move(scenes);
    return true;
}

void SceneManager::AddToBuild(std::string name, Builder builder) {
    S().build.emplace_back(std::move(name), std::move(builder));
}

int SceneManager::SceneCountInBuildSettings() {
    return static_cast<int>(S().build.size());
}

std::string SceneManager::SceneNameByBuildIndex(int index) {
    return KnownIndex(index) ? S().build[static_cast<std::size_t>(index)].first : std::string();
}

int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& b = S().build;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i].first == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool SceneManager::LoadScene(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        UnknownName(name);
        return false;
    }
    S().pendingIndex = index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!KnownIndex(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: it is not in the build list");
        return false;
    }
    S().pendingIndex = buildIndex;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        UnknownName(name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->buildIndex_ = index;
    S().async.push_back(op);
    return op;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        UnknownName(name);
        return false;
    }
    // Loading now would free the scene's objects, the caller among them, while the world is
    // still running their code: the load waits for the end of the frame instead.
    if (const char* reason = World::Get().LockReason()) {
        Log::Error("LoadSceneNow('" + name + "') was called " + reason +
                   ": it is loaded at the end of the frame instead (use LoadScene)");
        S().pendingIndex = index;
        return true;
    }
    SceneLoader::Perform(index);
    return true;
}

Scene* SceneManager::GetActiveScene() {
    SceneState& s = S();
    if (!s.active) {
        // Objects made before any load (tests, tools) live in an unnamed scene.
        s.active = std::make_unique<Scene>("", -1);
        s.active->loaded_ = true;
    }
    return s.active.get();
}

Scene* SceneManager::TargetScene() {
    return S().building ? S().building : GetActiveScene();
}

Scene* SceneManager::PersistentScene() {
    SceneState& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        s.persistent->loaded_ = true;
    }
    return s.persistent.get();
}

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
    return S().loaded;
}

// One switch per frame: a direct load first; background loads wait their turn and their
// release (allowSceneActivation).
bool SceneManager::ProcessPendingLoad() {
    SceneState& s = S();
    if (s.pendingIndex >= 0) {
        const int index = s.pendingIndex;
        s.pendingIndex = -1;
        SceneLoader::Perform(index);
        return true;
    }
    for (std::size_t i = 0; i < s.async.size(); ++i) {
        std::shared_ptr<AsyncOperation> op = s.async[i];
        if (!op->allowSceneActivation)
            continue;
        s.async.erase(s.async.begin() + static_cast<std::ptrdiff_t>(i));
        SceneLoader::Perform(op->buildIndex_);
        op->done_ = true;
        Guarded("A scene load's completion handler", nullptr, [&] { op->completed.Raise(); });
        return true;
    }
    return false;
}

void SceneManager::Reset() {
    SceneState& s = S();
    s.active.reset();
    s.persistent.reset();
    s.retired.clear();
    s.building = nullptr;
    s.pendingIndex = -1;
    s.async.clear();
    s.loaded.Clear();
}

}  // namespace engine
