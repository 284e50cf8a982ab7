#pragma once
// One catapult level: how many hits win, how many misses are allowed, and the obstacle set
// placed between the catapult and the easel. Levels are JSON files in assets/catapult/.

#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class CatapultLevelConfig {
  public:
    CatapultLevelConfig() = default;
    CatapultLevelConfig(int hitsToWin, int countHits, engine::GameObject* obstacles)
        : hitsToWin(hitsToWin), countHits(countHits), obstacles(obstacles) {}

    /// Reads assets/<relativePath>; its obstacle set becomes a template (kept with the scene
    /// being built, if any). Faults are engine::AssetError naming the file and the field.
    static CatapultLevelConfig Load(const std::string& relativePath);

    int HitsToWin() const { return hitsToWin; }
    /// Misses allowed: the hearts the game starts with.
    int CountHits() const { return countHits; }
    engine::GameObject* Obstacles() const { return obstacles.Get(); }

  private:
    int hitsToWin = 0;
    int countHits = 0;
    engine::Ref<engine::GameObject> obstacles;
};
