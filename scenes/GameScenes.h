#pragma once
// The game's scenes: fills the SceneManager's build list (name and builder, in build order).
// The app calls it once before loading build index 0.

void RegisterGameScenes();
