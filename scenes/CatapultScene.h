#pragma once
// "CatapultScene": the slingshot on the left, the easel on the right, a level's obstacles
// between them, and the counters and buttons of the game.

namespace engine {
class Scene;
}

void BuildCatapultScene(engine::Scene& scene);
