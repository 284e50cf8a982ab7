#pragma once
// The voiced dialog scenes: the opening story and one short scene after each game.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

void BuildFirstCutScene(engine::Scene& scene);
/// Appends every dialog scene but the opening one, in the order the story meets them.
void RegisterDialogScenes(
    std::vector<std::pair<std::string, engine::SceneManager::Builder>>& build);
