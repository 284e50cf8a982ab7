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

    /// One copy of the game per data folder: takes an exclusive lock on the file kLockName in
    /// the folder (created if missing), held until Unlock or the end of the process. True when
    /// this process holds it (again true when it held it already). False when another process
    /// holds it; `why` then says so, naming the folder. A lock file this process cannot write
    /// is locked read-only, and one it cannot open at all gives way to the folder itself; false
    /// (with `why`) when neither opens. A file system that cannot lock at all
    /// is not a reason to refuse: that is true too, with `why` telling it for the log.
    /// In the browser there is no other copy to keep out: always true.
    static bool Lock(std::string& why);
    /// Lets the folder go (for tests; a process that ends lets it go anyway).
    static void Unlock();
    static constexpr const char* kLockName = "instance.lock";
};

}  // namespace engine
