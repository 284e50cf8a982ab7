#pragma once
// A scene's background music: the piece SceneMusic names for the scene, else `musicClip`.
// Consecutive scenes with the same clip keep it playing.

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

class MusicBackground : public engine::ComponentT<MusicBackground> {
  public:
    engine::AudioClip* musicClip = nullptr;

    void Start() override;

    const char* TypeName() const override { return "MusicBackground"; }
};
