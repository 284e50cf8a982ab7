#pragma once
// The app's persistent data folder: where the save record and the settings store live.
// `$XDG_DATA_HOME/tovrel-tales` when that variable holds an absolute path, else
// `~/.local/share/tovrel-tales`. The app's `--data-dir` and the tests override it.

#include <string>

namespace engine {

class DataFolder {
  public:
    /// The folder, created (with its parents) if it does not exist yet. Throws
    /// engine::FileError when it cannot be created.
    static std::string Path();
    /// The folder's path (override or platform folder), without creating it.
    static std::string Location();
    /// Use `path` instead of the platform folder from now on.
    static void SetOverride(std::string path);
    /// Back to the platform folder.
    static void Reset();
    /// The platform folder as the environment gives it, without creating it.
    static std::string PlatformPath();
};

}  // namespace engine
