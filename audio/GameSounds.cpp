/*
 * Builds the file paths of generated sounds and loads clips from them. Each path goes through
 * Folder(), which checks the override held in a function-local static on every call, so SetFolder
 * affects only paths built afterwards.
 */
#include "audio/GameSounds.h"

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/io/AssetFolder.h"

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> folder;
    return folder;
}
}  // namespace

std::string GameSounds::Folder() {
    return Override() ? *Override() : engine::AssetFolder::SoundPath();
}

void GameSounds::SetFolder(std::string folder) {
    Override() = std::move(folder);
}

std::string GameSounds::Path(const std::string& relative) {
    return Folder() + "/" + relative;
}

std::string GameSounds::ClipPath(const std::string& name) {
    return Path("sound/" + name + kExtension);
}

// With "russian" and "greeting" this gives <folder>/voices/russian/greeting.ogg.
std::string GameSounds::VoicePath(const std::string& table, const std::string& key) {
    return Path("voices/" + table + "/" + key + kExtension);
}

engine::AudioClip* GameSounds::Clip(const std::string& name) {
    return engine::AudioClip::Load(ClipPath(name));
}
