#pragma once
// The five match-3 level scenes: the playing field against the right edge of the view, the
// targets, moves and boosters on the left, and the task panel that starts the level.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

/// Level `level` (1..5): "Match3Game", "Match3Game_Level_2" … "Match3Game_Level_5".
void BuildMatch3Scene(engine::Scene& scene, int level);

/// Adds the five levels to the build list, in level order.
void RegisterMatch3Scenes(
    std::vector<std::pair<std::string, engine::SceneManager::Builder>>& build);
