#pragma once
// The map: five places that open one after another as the player wins games.

namespace engine {
class Scene;
}

void BuildMapScene(engine::Scene& scene);
