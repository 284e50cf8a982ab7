/*
 * Checks what the settings store keeps across restarts and folder changes, and how it treats a
 * settings file that is damaged, unreadable or surrounded by leftovers. The store is static state
 * shared by the whole process, so the fixture gives each test its own data folder and unloads the
 * store before and after it. Tests write with SetInt and Flush, drop the memory with Restart, and
 * let the next lookup read the file again. Disk errors come from a FailingFileSystem in an inner
 * block, so calls after that block reach the real disk.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "engine/io/KeyValueStore.h"
#include "io/FakeFileSystem.h"
#include "io/TempFolder.h"

using engine::KeyValueStore;
namespace File = engine::File;

namespace {

class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(dir.Path());
        KeyValueStore::Unload();
        engine::Log::SetEcho(false);
        // The log outlives a test as well: an error left by an earlier one would satisfy the
        // ContainsError checks.
        engine::Log::Clear();
    }
    void TearDown() override {
        KeyValueStore::Unload();
        engine::DataFolder::Reset();
        engine::Log::SetEcho(true);
    }
    // What a new run of the game sees: nothing in memory, only the file.
    static void Restart() { KeyValueStore::Unload(); }

    TempFolder dir;
};

}  // namespace

TEST_F(KeyValueStoreTest, EntriesSurviveARestartOnlyOnceFlushed) {
    EXPECT_FALSE(KeyValueStore::HasKey("Money"));
    EXPECT_EQ(KeyValueStore::GetInt("Money", 7), 7);
    KeyValueStore::SetInt("Money", 120);
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // literal.
    KeyValueStore::SetInt("Negative", -2147483647 - 1);
    KeyValueStore::Flush();
    KeyValueStore::SetInt("Unflushed", 1);
    Restart();
    EXPECT_EQ(KeyValueStore::GetInt("Money"), 120);
    EXPECT_EQ(KeyValueStore::GetInt("Negative"), -2147483647 - 1);
    EXPECT_FALSE(KeyValueStore::HasKey("Unflushed"));
    EXPECT_EQ(File::ReadAll(KeyValueStore::FilePath()),
              "{\"Money\":120,\"Negative\":-2147483648}\n");
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // In order: JSON cut short, an array instead of an object, a text value, and 2^32, which does
    // not fit in 32 bits and would turn into 0 if merely truncated.
    const std::string damaged[] = {"{\"Money\":", "[1,2]", "{\"Money\":\"many\"}",
                                   "{\"Money\":4294967296}"};
    for (const std::string& text : damaged) {
        File::WriteText(KeyValueStore::FilePath(), text);
        Restart();
        // This lookup is what loads the file and moves it aside, so it has to come before the
        // checks on the file and the log.
        EXPECT_FALSE(KeyValueStore::HasKey("Money")) << text;
        EXPECT_FALSE(File::Exists(KeyValueStore::FilePath())) << text;
        EXPECT_TRUE(engine::Log::ContainsError("Settings file")) << text;
        engine::Log::Clear();
    }
    // Every damaged copy is still there, none overwritten by the next one.
    EXPECT_EQ(File::ReadAll(KeyValueStore::FilePath() + ".unreadable"), damaged[0]);
    // The first copy takes the bare suffix and later ones a number, so the fourth damaged file
    // ends in 3.
    EXPECT_EQ(File::ReadAll(KeyValueStore::FilePath() + ".unreadable.3"), damaged[3]);
}

TEST_F(KeyValueStoreTest, FollowsTheDataFolder) {
    KeyValueStore::SetInt("Money", 1);
    KeyValueStore::Flush();
    TempFolder other;
    engine::DataFolder::SetOverride(other.Path());
    // No Restart here: the store itself has to notice that the folder changed.
    EXPECT_FALSE(KeyValueStore::HasKey("Money"));
    engine::DataFolder::SetOverride(dir.Path());
    EXPECT_EQ(KeyValueStore::GetInt("Money"), 1);
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsThePreviousFile) {
    KeyValueStore::SetInt("Money", 1);
    KeyValueStore::Flush();
    KeyValueStore::SetInt("Money", 2);
    {
        FailingFileSystem full(FileStep::Kind::Write, ENOSPC);
        EXPECT_THROW(KeyValueStore::Flush(), engine::FileError);
        // One failure means the flush gave up at the first refused write.
        EXPECT_EQ(full.failures, 1);
    }
    Restart();
    EXPECT_EQ(KeyValueStore::GetInt("Money"), 1);
}

// A settings file that cannot be read (not a damaged one) holds entries nobody has seen: the
// store starts empty, but a flush in that run must not replace the file with those few entries.
TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsNeverWrittenOverInThatRun) {
    KeyValueStore::SetInt("Money", 5);
    KeyValueStore::SetInt("Level", 3);
    KeyValueStore::Flush();
    const std::string before = File::ReadAll(KeyValueStore::FilePath());
    Restart();
    {
        FailingFileSystem broken(FileStep::Kind::Read, EIO, "settings.json");
        EXPECT_FALSE(KeyValueStore::HasKey("Money"));
        EXPECT_GE(broken.failures, 1);
    }
    KeyValueStore::SetInt("Money", 9);
    // The disk works again by now, so the refusal comes from the load that failed earlier.
    EXPECT_THROW(KeyValueStore::Flush(), engine::FileError);
    EXPECT_EQ(File::ReadAll(KeyValueStore::FilePath()), before);
    EXPECT_TRUE(engine::Log::ContainsError("Settings could not be read"));
    // A later run reads the file again, whole.
    Restart();
    EXPECT_EQ(KeyValueStore::GetInt("Money"), 5);
    EXPECT_EQ(KeyValueStore::GetInt("Level"), 3);
}

TEST_F(KeyValueStoreTest, TemporaryFilesOfKilledWritesAreClearedWhenTheStoreIsRead) {
    KeyValueStore::SetInt("Money", 5);
    KeyValueStore::Flush();
    Restart();
    const std::string prefix = File::TemporaryPrefixFor(KeyValueStore::FilePath());
    File::WriteText(prefix + "-4242-7", "{\"Money\":");
    File::WriteText(prefix, "older version's");
    const std::string unrelated = dir.Path() + "/settings.json.bak";
    File::WriteText(unrelated, "kept");
    // Reading the store is what triggers the clearing, so the leftovers are checked only
    // afterwards.
    EXPECT_EQ(KeyValueStore::GetInt("Money"), 5);
    EXPECT_TRUE(File::TemporariesOf(KeyValueStore::FilePath()).empty());
    EXPECT_TRUE(File::Exists(unrelated));
}
