/*
 * Checks how the asset and sound folders are found from an executable's path: through an
 * environment variable, an installed share folder or a build marker file, and what the error says
 * when none serves. The fixture lays out a small tree in a temporary folder and gives the look-up
 * its own map of variables, so a case needs no change to the process's environment. The last test
 * uses the process-wide override instead and has to reset it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/io/AssetError.h"
#include "engine/io/AssetFolder.h"
#include "io/TempFolder.h"

using engine::AssetFolder;

namespace {

namespace fs = std::filesystem;

// A fake file system under a temporary folder: folders and marker files, then a look-up for an
// executable inside it under a given environment.
class AssetFolderLocateTest : public ::testing::Test {
  public:  // the case table arranges through these
    std::string At(const std::string& relative) const { return root / relative; }
    void Folder(const std::string& relative) const { fs::create_directories(At(relative)); }
    // The folder is made first because an ofstream creates no missing directories. The stream is a
    // temporary, so the text is written and the file closed before a look-up can read it.
    void Marker(const std::string& folder, const std::string& text) const {
        Folder(folder);
        std::ofstream(At(folder) + "/" + AssetFolder::kBuildMarker) << text;
    }
    // A name missing from the map reads as an empty string, so an unset variable and an empty one
    // look the same here.
    engine::DataFolders Locate(const std::string& exe) const {
        auto env = environment;
        return AssetFolder::Locate(At(exe), [env](const std::string& name) {
            auto it = env.find(name);
            return it == env.end() ? std::string() : it->second;
        });
    }
    // Only AssetError is turned into text; another exception escapes and fails the test. On
    // success the fixed text comes back, so a search for part of a message fails and prints it.
    std::string ErrorOf(const std::string& exe) const {
        try {
            Locate(exe);
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        return "(no error)";
    }

    TempFolder root;
    std::map<std::string, std::string> environment;
};

TEST_F(AssetFolderLocateTest, AnInstalledGameFindsItsDataBesideItsOwnFolder) {
    Folder("usr/share/tovrel-tales/assets");
    Folder("usr/share/tovrel-tales/sounds");
    // A build tree's marker further up must not win over the installed copy.
    Marker("", "assets=/elsewhere\nsounds=/elsewhere\n");
    // The root lies two folders above usr/bin, near enough for its marker to be found, so the
    // result shows which source wins. No file exists at the executable's path.
    engine::DataFolders found = Locate("usr/bin/tovrel-tales");
    EXPECT_EQ(found.assets, At("usr/share/tovrel-tales/assets"));
    EXPECT_EQ(found.sounds, At("usr/share/tovrel-tales/sounds"));
    EXPECT_EQ(found.assetsFrom, "installed");
}

TEST_F(AssetFolderLocateTest, ABuildTreeIsFoundThroughItsMarkerUpToTwoFoldersUp) {
    Folder("src/assets");
    Folder("build/generated");
    // The first line ends in a carriage return and line feed, the second in a line feed alone;
    // neither may end up in the folder names.
    Marker("build", "assets=" + At("src/assets") + "\r\nsounds=" + At("build/generated") + "\n");
    // The marker in build is zero, one and two folders above these executables' own folders. The
    // path checked after the loop has it three up, which is too far.
    for (const char* exe : {"build/game", "build/app/game", "build/tests/deep/test"}) {
        SCOPED_TRACE(exe);
        engine::DataFolders found = Locate(exe);
        EXPECT_EQ(found.assets, At("src/assets"));
        EXPECT_EQ(found.sounds, At("build/generated"));
        EXPECT_EQ(found.assetsFrom, At("build/") + AssetFolder::kBuildMarker);
    }
    EXPECT_NE(ErrorOf("build/a/b/c/test").find("no asset folder found"), std::string::npos);
}

TEST_F(AssetFolderLocateTest, TheEnvironmentWinsForEachFolderOnItsOwn) {
    Folder("mine/assets");
    Folder("usr/share/tovrel-tales/assets");
    Folder("usr/share/tovrel-tales/sounds");
    environment["TOVREL_ASSET_DIR"] = At("mine/assets");
    engine::DataFolders found = Locate("usr/bin/tovrel-tales");
    EXPECT_EQ(found.assets, At("mine/assets"));
    EXPECT_EQ(found.assetsFrom, "TOVREL_ASSET_DIR");
    // No variable is set for the sounds, so they still come from the installed copy although the
    // assets do not.
    EXPECT_EQ(found.sounds, At("usr/share/tovrel-tales/sounds"));
}

TEST_F(AssetFolderLocateTest, AMissingFolderIsAnErrorThatNamesIt) {
    struct Case {
        const char* what;
        std::function<void(AssetFolderLocateTest&)> arrange;
        std::vector<std::string> inMessage;
    };
    const std::vector<Case> cases = {
        {"nothing anywhere",
         [](AssetFolderLocateTest&) {},
         {"no asset folder found", "share/tovrel-tales/assets", AssetFolder::kBuildMarker,
          "TOVREL_ASSET_DIR"}},
        {"a variable naming no folder (no fall-through to the installed copy)",
         [](AssetFolderLocateTest& t) {
             t.Folder("usr/share/tovrel-tales/assets");
             t.environment["TOVREL_ASSET_DIR"] = t.At("typo");
         },
         {"asset folder", "typo", "TOVREL_ASSET_DIR", "does not exist"}},
        {"a moved source tree",
         [](AssetFolderLocateTest& t) {
             // The sounds line names a folder that exists, so only the assets line can cause the
             // error.
             t.Marker("usr", "assets=" + t.At("gone") + "\nsounds=" + t.At("usr") + "\n");
         },
         {"asset folder", "gone", AssetFolder::kBuildMarker, "does not exist"}},
        {"assets installed, sounds not",
         [](AssetFolderLocateTest& t) { t.Folder("usr/share/tovrel-tales/assets"); },
         {"no sound folder found", "share/tovrel-tales/sounds", "TOVREL_SOUND_DIR"}},
        {"a marker without the sounds line",
         [](AssetFolderLocateTest& t) { t.Marker("usr", "assets=" + t.At("usr") + "\n"); },
         {AssetFolder::kBuildMarker, "no sounds= line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so folders, markers and variables left by one could satisfy
        // the next.
        fs::remove_all(root.Path());
        fs::create_directories(root.Path());
        environment.clear();
        c.arrange(*this);
        const std::string message = ErrorOf("usr/bin/tovrel-tales");
        for (const std::string& part : c.inMessage)
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

TEST(AssetFolderTest, TheOverrideReplacesTheLocatedFolderUntilReset) {
    // This test program runs from the build tree: the located folder is the source's assets.
    const std::string located = AssetFolder::Path();
    EXPECT_TRUE(fs::exists(located + "/localization")) << located;
    AssetFolder::SetOverride("/assets");
    EXPECT_EQ(AssetFolder::Path(), "/assets");
    // Without the reset, later tests in this process would still be given the override.
    AssetFolder::Reset();
    EXPECT_EQ(AssetFolder::Path(), located);
}

}  // namespace
