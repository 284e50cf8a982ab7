#pragma once
// How a match-3 field reports to the controller: the level's end with its score, and the sounds
// it wants played on the effects channel. The field implements it; the controller finds it in a
// loaded match-3 scene and listens.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class AudioClip;
}

class Match3Results : public engine::Component {
  public:
    /// The level is won; the argument is its score.
    engine::Event<int> Win;
    /// The level is lost; the argument is its score.
    engine::Event<int> Loss;
    /// A clip to play once on the effects channel.
    engine::Event<engine::AudioClip*> PlaySound;
};
