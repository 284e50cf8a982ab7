#pragma once
// Where the sounds made at build time are: voice clips and effects/music rendered into the
// build folder (cmake/Voices.cmake), never into the source tree.

#include <string>

namespace engine {
class AudioClip;
}

class GameSounds {
  public:
    /// The folder of generated sounds (the build's unless overridden).
    static std::string Folder();
    static void SetFolder(std::string folder);
    /// `relative` inside that folder.
    static std::string Path(const std::string& relative);
    /// The effect or music made from assets/sound/<name>.sound.
    static engine::AudioClip* Clip(const std::string& name);
};
