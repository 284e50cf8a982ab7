// The Debian package as a player gets it: made by CPack from this build, unpacked into a
// temporary root, started with this build's own data hidden, and played from the language
// choice to the map. What it proves: the install rules lay out a complete game, the package
// states what it needs, and the game finds its data beside itself rather than in the tree
// it was built from.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "GameSession.h"
#include "engine/io/AssetFolder.h"
#include "sound/GameSounds.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs a shell command with its output in `log`; its exit code.
int Shell(const std::string& command, const std::string& log) {
    int status = std::system((command + " >'" + log + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// Sets an environment variable (or clears it) for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

bool WriteProc(const std::string& file, const std::string& text) {
    int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Gives this process (and the game it starts) mounts of its own, so that folders can be
// covered without anyone else noticing. "" on success, else why not.
std::string EnterPrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Not privileged: a user namespace makes this process root over its own mounts.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        WriteProc("/proc/self/setgroups", "deny");
        if (!WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user into its namespace";
    }
    // Without this a mount could travel back to the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making the mounts private: ") + std::strerror(errno);
    return "";
}

/// Covers `folder` with an empty one (in this process's mounts only).
bool Cover(const std::string& folder) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
}

/// Takes the covers off again when the test ends: the tests after it in the same process read
/// this build's data.
struct Covers {
    std::vector<std::string> folders;
    ~Covers() {
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }
};

/// How many different colours a picture has, and the largest share one colour covers.
struct Variety {
    std::size_t colours = 0;
    double commonest = 1.0;
};
Variety VarietyOf(const std::string& png) {
    Variety v;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded)
        return v;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return v;
    std::map<Uint32, std::size_t> counts;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint32*>(
            static_cast<const void*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch));
        for (int x = 0; x < rgba->w; ++x)
            ++counts[row[x]];
    }
    std::size_t most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    v.colours = counts.size();
    v.commonest = static_cast<double>(most) / (static_cast<double>(rgba->w) * rgba->h);
    SDL_FreeSurface(rgba);
    return v;
}

// The width and height of a PNG file from its header, {0, 0} when it is not one.
std::pair<unsigned, unsigned> PngSize(const std::string& file) {
    const std::string b = ReadFile(file);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0 || b.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST(Package, InstallsAGameThatRunsFromItsOwnFolder) {
    const std::string work = e2e::MakeTempDir("package");
    ASSERT_FALSE(work.empty());

    // --- the package ----------------------------------------------------------------------
    const std::string out = work + "/out";
    ASSERT_EQ(Shell(Quoted(TOVREL_CPACK) + " --config " + Quoted(TOVREL_CPACK_CONFIG) + " -B " +
                        Quoted(out),
                    work + "/cpack.log"),
              0)
        << ReadFile(work + "/cpack.log");
    std::vector<std::string> debs;
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.path().extension() == ".deb")
            debs.push_back(entry.path().string());
    }
    ASSERT_EQ(debs.size(), 1u) << ReadFile(work + "/cpack.log");
    const std::string deb = debs[0];

    ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Package Version Depends", work + "/fields"),
              0);
    const std::string fields = ReadFile(work + "/fields");
    EXPECT_NE(fields.find("Package: tovrel-tales\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find(std::string("Version: ") + TOVREL_VERSION + "\n"), std::string::npos)
        << fields;
    for (const char* needed : {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0",
                               "libsdl2-image-2.0-0", "libbox2d2", "fonts-dejavu-core"}) {
        EXPECT_NE(fields.find(needed), std::string::npos) << needed << " missing in\n" << fields;
    }
    EXPECT_EQ(fields.find("espeak"), std::string::npos) << fields;

    // Debian's own checker: no errors; what it warns about is shown.
    const int lintian = Shell("lintian --fail-on error " + Quoted(deb), work + "/lintian.log");
    const std::string lintianLog = ReadFile(work + "/lintian.log");
    EXPECT_EQ(lintian, 0) << lintianLog;
    EXPECT_EQ(lintianLog.find("E: "), std::string::npos) << lintianLog;
    std::cout << "lintian:\n" << lintianLog;

    // --- unpacked as dpkg would install it --------------------------------------------------
    const std::string root = work + "/root";
    ASSERT_EQ(Shell("dpkg -x " + Quoted(deb) + " " + Quoted(root), work + "/dpkg.log"), 0)
        << ReadFile(work + "/dpkg.log");
    const std::string data = root + "/usr/share/tovrel-tales";
    for (const char* file :
         {"/usr/games/tovrel-tales", "/usr/share/tovrel-tales/assets/localization/russian.json",
          "/usr/share/tovrel-tales/assets/art/ui", "/usr/share/tovrel-tales/sounds/sound/tap.ogg",
          "/usr/share/tovrel-tales/sounds/voices/tatar/greeting.ogg",
          "/usr/share/applications/org.tovrel.TovrelTales.desktop",
          "/usr/share/metainfo/org.tovrel.TovrelTales.metainfo.xml",
          "/usr/share/icons/hicolor/scalable/apps/tovrel-tales.svg",
          "/usr/share/icons/hicolor/256x256/apps/tovrel-tales.png",
          "/usr/share/doc/tovrel-tales/copyright", "/usr/share/man/man6/tovrel-tales.6.gz"}) {
        EXPECT_TRUE(fs::exists(root + file)) << file;
    }
    EXPECT_FALSE(fs::exists(data + "/assets/sound")) << "the sound recipes are not for playing";
    EXPECT_EQ(PngSize(root + "/usr/share/icons/hicolor/256x256/apps/tovrel-tales.png"),
              std::make_pair(256u, 256u));
    const std::string metainfo =
        ReadFile(root + "/usr/share/metainfo/org.tovrel.TovrelTales.metainfo.xml");
    for (const char* part :
         {"<name xml:lang=\"ru\">", "<name xml:lang=\"tt\">", "<summary xml:lang=\"ru\">",
          "<summary xml:lang=\"tt\">", "<release version=\"" TOVREL_VERSION "\""}) {
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    }

    // The menu entry and the AppStream file as the desktops' own checkers read them.
    const std::string desktop = root + "/usr/share/applications/org.tovrel.TovrelTales.desktop";
    EXPECT_EQ(Shell("desktop-file-validate " + Quoted(desktop), work + "/desktop.log"), 0)
        << ReadFile(work + "/desktop.log");
    EXPECT_EQ(Shell("appstreamcli validate --no-net " +
                        Quoted(root + "/usr/share/metainfo/org.tovrel.TovrelTales.metainfo.xml"),
                    work + "/appstream.log"),
              0)
        << ReadFile(work + "/appstream.log");
    EXPECT_NE(ReadFile(desktop).find("\nExec=tovrel-tales\n"), std::string::npos);

    const std::string game = root + "/usr/games/tovrel-tales";
    // Nothing of this build's folders is written into the program.
    const std::string sourceAssets = engine::AssetFolder::Path();
    const std::string buildSounds = GameSounds::Folder();
    const std::string program = ReadFile(game);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.find(sourceAssets), std::string::npos) << sourceAssets;
    EXPECT_EQ(program.find(buildSounds), std::string::npos) << buildSounds;

    ScopedEnv app("TOVREL_APP", game.c_str());
    ScopedEnv noAssets("TOVREL_ASSET_DIR", nullptr);
    ScopedEnv noSounds("TOVREL_SOUND_DIR", nullptr);

    // Without its data the game says which folder it missed.
    fs::rename(data + "/assets", data + "/assets.away");
    e2e::RunResult missing =
        e2e::RunToEnd({"--headless", "--data-dir", e2e::MakeTempDir("package-nodata")});
    fs::rename(data + "/assets.away", data + "/assets");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find(data + "/assets"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("TOVREL_ASSET_DIR"), std::string::npos) << missing.err;

    // --- played, with this build's data out of sight ---------------------------------------
    const std::string why = EnterPrivateMounts();
    Covers covers;
    if (why.empty()) {
        ASSERT_TRUE(Cover(sourceAssets)) << sourceAssets << ": " << std::strerror(errno);
        covers.folders.push_back(sourceAssets);
        ASSERT_TRUE(Cover(buildSounds)) << buildSounds << ": " << std::strerror(errno);
        covers.folders.push_back(buildSounds);
        ASSERT_FALSE(fs::exists(sourceAssets + "/localization"));
    } else {
        // The program was checked above not to name these folders; the paths the game reports
        // below show where it read from.
        std::cout << "the build's data stays visible (" << why << ")\n";
    }

    const std::string saves = e2e::FolderWithSave("package-save", 0, 0, {"FirstCutScene"});
    e2e::GameSession session(saves);
    EXPECT_EQ(session.Scene(), "ChangeLanguage");
    session.Ask("frames 2");
    session.Ask("tapon PlayButton");
    session.Ask("frames 2");
    ASSERT_EQ(session.Scene(), "StartScreen");
    EXPECT_EQ(session.Component("StartScreen", "StartScreen").value("greeting", ""),
              data + "/sounds/voices/russian/greeting.ogg");
    session.Ask("tapon TapToContinue");
    session.Ask("frames 2");
    session.Ask("wait 4.2");
    ASSERT_EQ(session.Scene(), "MapScene");

    const std::string shot = work + "/map.png";
    session.Ask("screenshot " + shot);
    Variety variety = VarietyOf(shot);
    EXPECT_GT(variety.colours, 200u) << shot;
    EXPECT_LT(variety.commonest, 0.5) << shot;

    // A picture, text or sound the install left out would have been logged on the way.
    for (const auto& line : session.Ask("log").value("lines", nlohmann::json::array())) {
        EXPECT_NE(line.value("level", ""), "error") << line.dump();
    }
    EXPECT_TRUE(session.Quit()) << session.Process().Stderr();
}

}  // namespace
