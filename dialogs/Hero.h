#pragma once
// A character's figure on stage and the name the dialog label shows for it.

#include <string>

#include "dialogs/Characters.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

struct Hero {
    Characters Character = Characters::GRUMBOLD;
    engine::Ref<engine::Animator> Animator;  // "Idle" and the triggers the lines name
    std::string Name;
};
