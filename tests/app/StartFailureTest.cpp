// A game that cannot start (its assets folder missing, a language table broken) says which
// file or folder is at fault on standard error and ends with a non-zero code, instead of
// sitting on a blank window. Each run is a fresh process: the language tables are read once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/core/Time.h"
#include "engine/io/AssetError.h"
#include "engine/io/File.h"
#include "io/TempFolder.h"

namespace {

class StartFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        assets = data.Path() + "/assets";
        engine::AssetFolder::Reset();
        std::filesystem::copy(engine::AssetFolder::Path(), assets,
                              std::filesystem::copy_options::recursive);
        engine::AssetFolder::SetOverride(assets);
        options.headless = true;
        options.dataDir = data.Path() + "/save";
    }
    void TearDown() override { engine::AssetFolder::Reset(); }

    // Starts the game and leaves at once if it got through the start (a quit is asked for
    // before it begins); the exit code is the game's. This runs in the death test's own
    // process, which must clear its copy away itself.
    [[noreturn]] void RunToExit() {
        engine::Application::Quit();
        const int code = app::Run(options, "tovrel-tales");
        std::error_code ignored;
        std::filesystem::remove_all(data.Path(), ignored);
        std::exit(code);
    }

    TempFolder data;
    std::string assets;
    engine::sdl::AppOptions options;
};

TEST_F(StartFailureTest, AnIntactCopyStartsAndEndsWithZero) {
    EXPECT_EXIT(RunToExit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartFailureTest, AMissingAssetsFolderIsNamed) {
    std::filesystem::remove_all(assets);
    EXPECT_EXIT(RunToExit(), ::testing::ExitedWithCode(1),
                "tovrel-tales: .*assets folder '.*/assets'");
}

TEST_F(StartFailureTest, ABrokenLanguageTableIsNamed) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"name\": \"russian\",", "invalid JSON"},
        {"{\"name\": \"russian\", \"voice\": 1e400}", "out of range"},
        {"{\"name\": \"russian\", \"languageIndex\": 0}", "localizedTexts"},
        {"{\"name\": \"russian\", \"languageIndex\": \"first\"}", "languageIndex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::File::WriteText(assets + "/localization/russian.json", c.text);
        EXPECT_EXIT(RunToExit(), ::testing::ExitedWithCode(1),
                    "tovrel-tales: .*localization/russian.json.*" + std::string(c.problem));
    }
}

TEST_F(StartFailureTest, AMissingLanguageTableIsNamedByItsIndex) {
    std::filesystem::remove(assets + "/localization/russian.json");
    EXPECT_EXIT(RunToExit(), ::testing::ExitedWithCode(1),
                "tovrel-tales: .*localization: no language table has the languageIndex 0 "
                "\\(.*tatar.json has 1\\)");
}

}  // namespace
