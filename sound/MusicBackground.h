#pragma once
// A scene's background music: `musicClip`, the piece the scene builder gives it.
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
