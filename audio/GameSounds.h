#pragma once
// Where the sounds made at build time are: voice clips and effects/music rendered by the build
// (cmake/Voices.cmake), never kept in the source tree. The folder is found at run time with
// the assets (engine/io/AssetFolder.h); the browser build sets its own.

#include <string>

namespace engine {
class AudioClip;
}

class GameSounds {
  public:
    /// The build compresses every clip to Ogg Vorbis.
    static constexpr const char* kExtension = ".ogg";

    /// The folder of generated sounds (the located one unless overridden).
    static std::string Folder();
    static void SetFolder(std::string folder);
    /// `relative` inside that folder.
    static std::string Path(const std::string& relative);
    /// The file of the effect or music made from assets/sound/<name>.sound.
    static std::string ClipPath(const std::string& name);
    /// The file of voice line `key` of language table `table` (e.g. "russian", "greeting").
    static std::string VoicePath(const std::string& table, const std::string& key);
    /// The effect or music made from assets/sound/<name>.sound.
    static engine::AudioClip* Clip(const std::string& name);
};
