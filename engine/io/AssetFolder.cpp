/*
 * Finds the asset and sound folders at run time. Locate runs LocateOne for each kind, and both
 * runs share one MarkerSearch so the marker file is searched for at most once. Located keeps the
 * first success for the process; Path puts the override in front of it, while SoundPath does not
 * look at the override. A folder that cannot be found ends in an AssetError.
 */
#include "engine/io/AssetFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/io/AssetError.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Optional, so that an override of "" is still an override and differs from having none.
std::optional<std::string>& Override() {
    static std::optional<std::string> value;
    return value;
}

// The error_code form makes a path that cannot be examined count as no folder instead of throwing.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The "assets=" and "sounds=" lines of a build tree's marker.
struct Marker {
    fs::path file;
    std::string assets;
    std::string sounds;
};

// For /w/out/bin it tries /w/out/bin, /w/out and /w, and stops at the first marker that opens,
// even if that one lacks a line.
std::optional<Marker> FindMarker(const fs::path& exeFolder) {
    fs::path dir = exeFolder;
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
        fs::path file = dir / AssetFolder::kBuildMarker;
        std::ifstream in(file);
        if (in) {
            Marker marker{file, {}, {}};
            std::string line;
            while (std::getline(in, line)) {
                // getline removes only the line feed, so a file with CRLF endings would leave a
                // carriage return in the folder name.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Both prefixes are 7 characters long: "assets=/d/a" gives "/d/a". If a line is
                // repeated, the last one counts.
                if (line.rfind("assets=", 0) == 0)
                    marker.assets = line.substr(7);
                else if (line.rfind("sounds=", 0) == 0)
                    marker.sounds = line.substr(7);
            }
            return marker;
        }
        // A root folder is its own parent; without this stop it would be tried again.
        if (dir == dir.parent_path())
            break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

// The marker is read only when a folder is not found otherwise: an installed game never
// looks for one.
class MarkerSearch {
  public:
    explicit MarkerSearch(fs::path exeFolder) : exeFolder_(std::move(exeFolder)) {}
    const std::optional<Marker>& Get() {
        if (!searched_ && !exeFolder_.empty())
            marker_ = FindMarker(exeFolder_);
        // Set after a miss too, so the second kind of folder does not repeat a failed search.
        searched_ = true;
        return marker_;
    }

  private:
    fs::path exeFolder_;
    bool searched_ = false;
    std::optional<Marker> marker_;
};

struct Found {
    std::string folder;
    std::string from;
};

// One folder by the three steps; `kind` is "asset" or "sound", `variable` its environment
// variable and `leaf` its name in the installed layout.
Found LocateOne(const std::string& kind, const std::string& variable, const std::string& leaf,
                const fs::path& exeFolder, MarkerSearch& markers,
                const AssetFolder::Environment& environment) {
    // An empty environment function, like an empty variable, counts as unset and moves on to the
    // next step.
    const std::string fromEnv = environment ? environment(variable) : std::string();
    if (!fromEnv.empty()) {
        if (!IsFolder(fromEnv)) {
            throw AssetError("the " + kind + " folder " + fromEnv + " (from " + variable +
                             ") does not exist");
        }
        return {fromEnv, variable};
    }
    std::string looked;
    if (!exeFolder.empty()) {
        // An executable in /opt/g/bin gives /opt/g/share/tovrel-tales/assets. A missing folder is
        // no error at this step, only remembered for the final message.
        fs::path installed = exeFolder.parent_path() / "share" / "tovrel-tales" / leaf;
        if (IsFolder(installed))
            return {installed.lexically_normal().string(), "installed"};
        looked = installed.lexically_normal().string();
    }
    if (const std::optional<Marker>& marker = markers.Get()) {
        const std::string& named = kind == "asset" ? marker->assets : marker->sounds;
        if (named.empty()) {
            throw AssetError(marker->file.string(), "", "no " + leaf + "= line");
        }
        if (!IsFolder(named)) {
            throw AssetError("the " + kind + " folder " + named + " (named by " +
                             marker->file.string() + ") does not exist");
        }
        return {named, marker->file.string()};
    }
    throw AssetError("no " + kind + " folder found: looked for " +
                     (looked.empty() ? std::string("the executable's folder (unknown)") : looked) +
                     " and for " + AssetFolder::kBuildMarker + " beside the executable; set " +
                     variable + " to the folder");
}

}  // namespace

std::string AssetFolder::ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// An empty executable path leaves exeFolder empty, which skips the installed and marker steps, so
// only the environment can answer. Both folders must be found: a missing sound folder throws even
// if the assets are there.
DataFolders AssetFolder::Locate(const std::string& executable, const Environment& environment) {
    const fs::path exeFolder = executable.empty() ? fs::path() : fs::path(executable).parent_path();
    MarkerSearch markers(exeFolder);
    Found assets =
        LocateOne("asset", "TOVREL_ASSET_DIR", "assets", exeFolder, markers, environment);
    Found sounds =
        LocateOne("sound", "TOVREL_SOUND_DIR", "sounds", exeFolder, markers, environment);
    return {std::move(assets.folder), std::move(sounds.folder), std::move(assets.from),
            std::move(sounds.from)};
}

// A throw leaves the value empty, so the next call searches again. After a success, later changes
// to the environment have no effect.
const DataFolders& AssetFolder::Located() {
    static std::optional<DataFolders> located;
    if (!located) {
        located = Locate(ExecutablePath(), [](const std::string& name) {
            const char* value = std::getenv(name.c_str());
            return value ? std::string(value) : std::string();
        });
    }
    return *located;
}

// With an override set no look-up runs, so this works even where no folder could be located.
std::string AssetFolder::Path() {
    return Override() ? *Override() : Located().assets;
}

std::string AssetFolder::SoundPath() {
    return Located().sounds;
}

void AssetFolder::SetOverride(std::string path) {
    Override() = std::move(path);
}

// Drops the override only; the located folders stay as first found.
void AssetFolder::Reset() {
    Override().reset();
}

}  // namespace engine
