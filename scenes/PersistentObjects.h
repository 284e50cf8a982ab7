#pragma once
// The objects that live for the whole run, made by the first scene: the game controller with
// the game data and the sound manager with its three channels.

namespace engine {
class GameObject;
}

/// Builds the persistent root "MainController" in the scene being built and returns it.
engine::GameObject* BuildPersistentObjects();
