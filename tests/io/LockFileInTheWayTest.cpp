// The one-copy lock when its file cannot be opened for writing: a folder in its place, or a
// read-only file another player made. The lock still keeps a second copy out.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "io/ChildProcess.h"
#include "io/TempFolder.h"

using engine::DataFolder;

namespace {

// 0 when the lock is had, 1 when refused as held by another copy, 2 otherwise. The child may
// first become a player without root's right to write any file.
int LockInAnotherProcess(bool asOtherPlayer) {
    return RunInChild([asOtherPlayer] {
        DataFolder::Unlock();
        if (asOtherPlayer && ::geteuid() == 0 && ::setuid(65534) != 0) {
            return 3;
        }
        std::string why;
        if (DataFolder::Lock(why)) {
            return why.empty() ? 0 : 4;
        }
        return why.find("another copy") != std::string::npos ? 1 : 2;
    });
}

TEST(LockFileInTheWay, TheLockStillKeepsASecondCopyOut) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> lay;
        bool asOtherPlayer;  // the second copy runs as a player who cannot write the file
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const TempFolder& dir) {
             std::filesystem::create_directory(dir / DataFolder::kLockName);
         },
         false},
        {"a read-only file",
         [](const TempFolder& dir) {
             engine::File::WriteText(dir / DataFolder::kLockName, "");
             ::chmod((dir / DataFolder::kLockName).c_str(), 0444);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        ::chmod(dir.Path().c_str(), 0755);
        c.lay(dir);
        DataFolder::SetOverride(dir.Path());
        EXPECT_EQ(LockInAnotherProcess(c.asOtherPlayer), 0) << "nobody holds it yet";
        std::string why;
        ASSERT_TRUE(DataFolder::Lock(why)) << why;
        EXPECT_EQ(why, "");
        EXPECT_EQ(LockInAnotherProcess(c.asOtherPlayer), 1);
        EXPECT_EQ(LockInAnotherProcess(false), 1);
        DataFolder::Unlock();
        DataFolder::Reset();
    }
}

}  // namespace
