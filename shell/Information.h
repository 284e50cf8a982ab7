#pragma once
// One page of the help popup: a picture and the language key of its title.

#include <string>

#include "engine/render/Sprite.h"

struct Information {
    engine::Sprite* sprite = nullptr;
    std::string titleKey;
};
