// The real game started on a copy of its assets with one file broken: it names the file on
// standard error and ends with code 1 instead of sitting blank; on the intact copy it starts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "AppProcess.h"
#include "engine/io/AssetFolder.h"

namespace {

namespace fs = std::filesystem;

class AssetsFromEnvironment {
  public:
    explicit AssetsFromEnvironment(const std::string& folder) {
        if (const char* old = std::getenv(kName))
            old_ = old;
        ::setenv(kName, folder.c_str(), 1);
    }
    ~AssetsFromEnvironment() { old_ ? ::setenv(kName, old_->c_str(), 1) : ::unsetenv(kName); }

  private:
    static constexpr const char* kName = "TOVREL_ASSET_DIR";
    std::optional<std::string> old_;
};

TEST(StartFailureFlow, ABrokenFileIsNamedAndTheGameEndsWithCodeOne) {
    struct Case {
        const char* file;  // under the assets folder; empty: nothing broken
        const char* text;
        int code;
        const char* named;
    };
    const Case cases[] = {
        {"", "", 0, ""},
        {"localization/russian.json", "{\"name\": 1e400}", 1,
         "localization/russian.json: a number is out of range"},
        {"localization/russian.json", "[", 1, "localization/russian.json: invalid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string root = e2e::MakeTempDir("broken-assets");
        ASSERT_FALSE(root.empty());
        const std::string assets = root + "/assets";
        fs::copy(engine::AssetFolder::Path(), assets, fs::copy_options::recursive);
        if (*c.file)
            std::ofstream(assets + "/" + c.file, std::ios::trunc) << c.text;
        AssetsFromEnvironment env(assets);
        const e2e::RunResult run =
            e2e::RunToEnd({"--headless", "--automation", "--data-dir", root + "/save"});
        ASSERT_TRUE(run.exitCode.has_value()) << run.err;
        EXPECT_EQ(*run.exitCode, c.code) << run.err;
        if (c.code != 0) {
            EXPECT_NE(run.err.find("tovrel-tales: cannot go on: " + assets + "/" + c.named),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(run.out, "");  // no answers: the game never took a command
        }
    }
}

}  // namespace
