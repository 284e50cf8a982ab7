#include <optional>

#include "engine/io/AssetError.h"

#ifndef TOVREL_ASSET_DIR
#define TOVREL_ASSET_DIR "assets"
#endif

namespace engine {
namespace {

std::optional<std::string>& Override() {
    static std::optional<std::string> value;
    return value;
}

}  // namespace

std::string AssetFolder::Path() {
    return Override() ? *Override() : std::string(TOVREL_ASSET_DIR);
}

void AssetFolder::SetOverride(std::string path) {
    Override() = std::move(path);
}

void AssetFolder::Reset() {
    Override().reset();
}

}  // namespace engine
