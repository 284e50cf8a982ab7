#pragma once
// Where the game's read-only data is at run time: the assets (language tables, levels, art)
// and the sounds the build makes from them (voices, effects, music). Nothing about it is
// compiled in; the folders are looked for, in this order:
//   1. the environment: TOVREL_ASSET_DIR for the assets, TOVREL_SOUND_DIR for the sounds;
//   2. installed: <executable's folder>/../share/tovrel-tales/{assets,sounds};
//   3. a build tree: the file "tovrel-data-folders.txt" in the executable's folder or one of
//      its two parents (the build writes it at its root), with the lines
//      "assets=<folder>" and "sounds=<folder>".
// A folder that a step names but that does not exist is an error naming it (a wrong variable
// or a moved build should not quietly fall through to another copy of the data).

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The data folders and, for messages, how each was found.
struct DataFolders {
    std::string assets;
    std::string sounds;
    std::string assetsFrom;
    std::string soundsFrom;
};

class AssetFolder {
  public:
    /// The asset folder: the override when one is set, else the located one. Throws
    /// engine::AssetError naming the folders it looked at when there is none.
    static std::string Path();
    /// Use `path` as the asset folder from now on (the browser build, tests).
    static void SetOverride(std::string path);
    /// Back to the located folder.
    static void Reset();

    /// The located folder of generated sounds (the game's sound list may override it).
    static std::string SoundPath();

    /// The look-up itself, for this process: the running executable and the real environment.
    /// The result is kept after the first success.
    static const DataFolders& Located();

    using Environment = std::function<std::string(const std::string& name)>;
    /// The look-up for an executable at `executable` under `environment` (an unset variable
    /// reads as ""). Throws engine::AssetError naming what it looked at when a folder is
    /// missing.
    static DataFolders Locate(const std::string& executable, const Environment& environment);

    /// The running program's file ("" where the system does not tell).
    static std::string ExecutablePath();

    /// The build tree's marker file name.
    static constexpr const char* kBuildMarker = "tovrel-data-folders.txt";
};

}  // namespace engine
