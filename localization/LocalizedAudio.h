#pragma once

#include <string>

namespace engine {
class AudioClip;
}

/// One voice clip of a language table. Texts and clips have separate keys.
struct LocalizedAudio {
    std::string Key;
    engine::AudioClip* Audio = nullptr;
};
