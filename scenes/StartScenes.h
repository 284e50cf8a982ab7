#pragma once
// Builders of the start sequence: language choice, title screen, preloader.

namespace engine {
class Scene;
}

void BuildChangeLanguageScene(engine::Scene& scene);
void BuildStartScreenScene(engine::Scene& scene);
void BuildPreloaderScene(engine::Scene& scene);
