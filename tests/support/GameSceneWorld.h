#pragma once
// The set-up shared by tests that play the game's real scenes on the null backend: a clean
// world, a quiet log, a data folder of the test's own and no opening curtain; and the matching
// clean-up. The fixture makes its backend (of the size it needs) and loads its scenes between.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/io/KeyValueStore.h"
#include "shell/SceneTransition.h"

/// Starts the world afresh and returns the new data folder ("/tmp/tovrel-<tag>-XXXXXX").
inline std::string BeginGameSceneWorld(const std::string& tag) {
    engine::World::Reset();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    std::string dir = "/tmp/tovrel-" + tag + "-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        throw std::runtime_error("cannot make a data folder for the test: " + dir);
    engine::DataFolder::SetOverride(dir);
    engine::KeyValueStore::Unload();  // the settings of this folder, not of an earlier one
    SceneTransition::shouldPlayOpeningAnimation = false;
    return dir;
}

/// Ends the world, then the backend (an optional or a pointer), then the data folder.
template <class Backend>
void EndGameSceneWorld(Backend& backend, const std::string& dir) {
    engine::World::Reset();
    backend.reset();
    engine::KeyValueStore::Unload();
    engine::DataFolder::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
