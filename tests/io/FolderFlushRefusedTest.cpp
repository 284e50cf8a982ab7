// A file system that cannot flush a folder at all answers EINVAL: the data is flushed already,
// so the write is committed all the same; any other failure of that flush is not.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/io/File.h"
#include "io/FakeFileSystem.h"
#include "io/TempFolder.h"

namespace File = engine::File;

namespace {

TEST(FolderFlushRefused, EinvalStillCommitsTheWriteAndRunsTheHook) {
    struct Case {
        int error;
        bool committed;
    };
    for (const Case c : {Case{EINVAL, true}, Case{EIO, false}}) {
        SCOPED_TRACE(c.error);
        TempFolder dir;
        const std::string path = dir / "Save.dat";
        File::WriteAtomic(path, "old");
        std::vector<std::string> commits;
        File::SetCommitHook([&](const std::string& p) { commits.push_back(File::ReadAll(p)); });
        bool threw = false;
        {
            FailingFileSystem fs(FileStep::Kind::SyncFolder, c.error, dir.Path());
            try {
                File::WriteAtomic(path, "new");
            } catch (const engine::FileError&) {
                threw = true;
            }
            EXPECT_EQ(fs.failures, 1);
        }
        File::SetCommitHook({});
        EXPECT_EQ(threw, !c.committed);
        EXPECT_EQ(commits,
                  c.committed ? std::vector<std::string>{"new"} : std::vector<std::string>{});
        EXPECT_EQ(File::ReadAll(path), "new") << "renamed in place either way";
    }
}

}  // namespace
