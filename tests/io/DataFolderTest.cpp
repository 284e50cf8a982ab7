/*
 * Checks which directory DataFolder picks: the platform default built from HOME and XDG_DATA_HOME,
 * and an override that wins until Reset. EnvVar objects change the process environment for one
 * scope and then restore it, and the fixture's TearDown drops the override, so a test leaves no
 * shared state behind for the next one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/io/DataFolder.h"
#include "io/TempFolder.h"

using engine::DataFolder;

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvVar {
  public:
    // The old value is copied before Set runs, because a later setenv or unsetenv may invalidate
    // the pointer from getenv. An unset variable stays nullopt, so the destructor unsets it again.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~EnvVar() { Set(old_); }

  private:
    void Set(const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name_, v->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
  protected:
    void TearDown() override { DataFolder::Reset(); }
};

}  // namespace

TEST_F(DataFolderTest, PlatformFolderFromTheEnvironment) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used directly; a relative or unset one falls back to
    // .local/share below HOME.
    const Case cases[] = {
        {std::string("/xdg/data"), "/xdg/data/tovrel-tales"},
        {std::string("relative/data"), "/home/player/.local/share/tovrel-tales"},
        {std::string(""), "/home/player/.local/share/tovrel-tales"},
        {std::nullopt, "/home/player/.local/share/tovrel-tales"},
    };
    EnvVar home("HOME", std::string("/home/player"));
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::PlatformPath(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_EQ(DataFolder::Location(), c.expected);
    }
}

TEST_F(DataFolderTest, OverrideIsCreatedOnDemandAndReset) {
    TempFolder dir;
    const std::string wanted = dir / "nested/data";
    EnvVar xdg("XDG_DATA_HOME", dir / "xdg");
    DataFolder::SetOverride(wanted);
    // This check has to come before Path(), which creates the nested folders as it returns the
    // name.
    EXPECT_FALSE(std::filesystem::exists(wanted)) << "nothing is created before it is used";
    EXPECT_EQ(DataFolder::Path(), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Path(), dir / "xdg/tovrel-tales");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg/tovrel-tales"));
}
