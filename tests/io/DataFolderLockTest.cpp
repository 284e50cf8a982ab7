// One copy of the game per data folder: the lock a second process meets.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "io/ChildProcess.h"
#include "io/TempFolder.h"

using engine::DataFolder;

namespace {

class DataFolderLockTest : public ::testing::Test {
  protected:
    void SetUp() override { DataFolder::SetOverride(dir.Path()); }
    void TearDown() override {
        DataFolder::Unlock();
        DataFolder::Reset();
    }
    // 0 when a fresh process gets the lock, 1 when it is refused with the expected reason.
    static int LockInAnotherProcess() {
        return RunInChild([] {
            // A forked child shares the parent's lock; forgetting it makes the child a
            // stranger, as a second copy of the game would be (closing a shared descriptor
            // does not free the lock while the parent keeps its own).
            DataFolder::Unlock();
            std::string why;
            if (DataFolder::Lock(why)) {
                return 0;
            }
            return why.find("another copy") != std::string::npos ? 1 : 2;
        });
    }
    TempFolder dir;
};

TEST_F(DataFolderLockTest, ASecondProcessIsRefusedWhileTheFirstHoldsTheFolder) {
    EXPECT_EQ(LockInAnotherProcess(), 0) << "nobody holds it yet";
    std::string why;
    ASSERT_TRUE(DataFolder::Lock(why)) << why;
    EXPECT_EQ(why, "");
    EXPECT_TRUE(engine::File::Exists(dir / DataFolder::kLockName));
    EXPECT_TRUE(DataFolder::Lock(why)) << "the holder may ask again";

    EXPECT_EQ(LockInAnotherProcess(), 1);

    // Another folder is free; letting go frees this one.
    TempFolder other;
    DataFolder::SetOverride(other.Path());
    EXPECT_EQ(LockInAnotherProcess(), 0);
    DataFolder::SetOverride(dir.Path());
    DataFolder::Unlock();
    EXPECT_EQ(LockInAnotherProcess(), 0);
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeDoesNotStopTheGame) {
    engine::File::WriteText(dir / "file", "");
    DataFolder::SetOverride(dir / "file/data");
    std::string why;
    EXPECT_TRUE(DataFolder::Lock(why));
    EXPECT_NE(why.find("cannot lock the data folder"), std::string::npos) << why;
}

}  // namespace
