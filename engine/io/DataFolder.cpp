#include "engine/io/DataFolder.h"

#include <cstdlib>
#include <optional>

#include "engine/io/File.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "tovrel-tales";

std::optional<std::string>& Override() {
    static std::optional<std::string> value;
    return value;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string DataFolder::PlatformPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg + "/" + kAppFolder;
    }
    std::string home = Env("HOME");
    if (home.empty()) {
        home = ".";
    }
    return home + "/.local/share/" + kAppFolder;
}

std::string DataFolder::Location() {
    return Override() ? *Override() : PlatformPath();
}

std::string DataFolder::Path() {
    std::string path = Location();
    File::CreateFolders(path);
    return path;
}

void DataFolder::SetOverride(std::string path) {
    Override() = std::move(path);
}

void DataFolder::Reset() {
    Override().reset();
}

}  // namespace engine
