#pragma once
// "WaterColorSortPuzzleScene": the colour-sort puzzle by the river.

namespace engine {
class Scene;
}

void BuildColorSortScene(engine::Scene& scene);
