#pragma once
// The catch game: apples fall in the orchard and a basket, moved by two held buttons, catches
// the good ones and dodges the rotten ones and the cones.

namespace engine {
class Scene;
}

void BuildCatchScene(engine::Scene& scene);
