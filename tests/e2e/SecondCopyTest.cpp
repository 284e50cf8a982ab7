// Two copies of the game on one data folder: the second one says so and stops before it can
// touch the first one's record.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppProcess.h"

namespace {

TEST(SecondCopy, ASecondCopyOnTheSameDataFolderSaysSoAndExits) {
    const std::string dir = e2e::MakeTempDir("lock");
    ASSERT_FALSE(dir.empty());
    {
        e2e::AppProcess first({"--headless", "--automation", "--demo-scene", "--data-dir", dir});
        ASSERT_TRUE(first.Running());
        const auto answer = first.Ask("scene");
        ASSERT_TRUE(answer.has_value()) << first.Stderr();  // up and holding the folder

        e2e::RunResult second = e2e::RunToEnd({"--headless", "--demo-scene", "--data-dir", dir});
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_NE(second.err.find("another copy of the game is using the data folder " + dir),
                  std::string::npos)
            << second.err;

        // Another folder is not held by anyone.
        const std::string other = e2e::MakeTempDir("lock-other");
        e2e::RunResult elsewhere =
            e2e::RunToEnd({"--headless", "--automation", "--demo-scene", "--data-dir", other});
        EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
        std::filesystem::remove_all(other);

        EXPECT_TRUE(first.Ask("scene").has_value()) << "the first copy goes on";
        first.Send("quit");
        EXPECT_EQ(first.Wait(), 0);
    }
    // Once the first copy has ended the folder is free again.
    e2e::RunResult after =
        e2e::RunToEnd({"--headless", "--automation", "--demo-scene", "--data-dir", dir});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
