#include "audio/GameSounds.h"

#include <optional>

#include "engine/audio/AudioClip.h"

#ifndef TOVREL_GENERATED_DIR
#define TOVREL_GENERATED_DIR "generated"
#endif

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> folder;
    return folder;
}
}  // namespace

std::string GameSounds::Folder() {
    return Override() ? *Override() : std::string(TOVREL_GENERATED_DIR);
}

void GameSounds::SetFolder(std::string folder) {
    Override() = std::move(folder);
}

std::string GameSounds::Path(const std::string& relative) {
    return Folder() + "/" + relative;
}

engine::AudioClip* GameSounds::Clip(const std::string& name) {
    return engine::AudioClip::Load(Path("sound/" + name + ".wav"));
}
