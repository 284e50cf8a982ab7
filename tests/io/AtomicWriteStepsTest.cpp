// The order of the file-system steps of an atomic write, watched through the seam: a power cut
// can only be survived when the data is flushed before the rename and the folder after it.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/io/File.h"
#include "io/FakeFileSystem.h"
#include "io/TempFolder.h"

namespace File = engine::File;
using Kind = FileStep::Kind;

namespace {

TEST(AtomicWriteSteps, DataIsFlushedAndClosedBeforeTheRenameAndTheFolderIsFlushedAfterIt) {
    TempFolder dir;
    const std::string path = dir / "Save.dat";
    // Written before the recorder exists, so the steps of this first save are not in its list.
    File::WriteAtomic(path, "old");
    const std::string bytes(40000, 'n');  // more than one write call may take
    RecordingFileSystem fs;
    File::WriteAtomic(path, bytes);

    std::vector<std::string> kinds = fs.Kinds();
    // However many write calls the bytes took, they are one step here.
    std::vector<std::string> steps;
    // Only a write that follows another write is dropped: open, write, write, flush file becomes
    // open, write, flush file. A write after some other step would still show.
    for (const std::string& k : kinds) {
        if (steps.empty() || k != "write" || steps.back() != "write") {
            steps.push_back(k);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"open", "write", "flush file", "close", "rename",
                                               "open folder", "flush folder"}));
    // Stops the test here if steps are missing, since front() on an empty list is undefined.
    ASSERT_GE(fs.steps.size(), 7u);

    const FileStep& open = fs.steps.front();
    const std::string temp = open.path;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(temp.rfind(File::TemporaryPrefixFor(path) + "-", 0), 0u) << temp;
    EXPECT_TRUE(open.flags & O_CREAT);
    EXPECT_TRUE(open.flags & O_EXCL) << "a temporary file of another write is never reused";
    std::string written;
    // Joining the writes in order shows that no bytes are lost or repeated between calls. The path
    // checks tie each step to its file: the temporary one up to the rename, the folder after it.
    for (const FileStep& s : fs.steps) {
        if (s.kind == Kind::Write) {
            EXPECT_EQ(s.path, temp);
            written += s.bytes;
        }
        if (s.kind == Kind::Sync || s.kind == Kind::Close) {
            EXPECT_EQ(s.path, temp);
        }
        if (s.kind == Kind::Rename) {
            EXPECT_EQ(s.path, temp);
            EXPECT_EQ(s.other, path);
        }
        if (s.kind == Kind::OpenFolder || s.kind == Kind::SyncFolder) {
            EXPECT_EQ(s.path, dir.Path());
        }
    }
    EXPECT_EQ(written, bytes);
    EXPECT_EQ(File::ReadAll(path), bytes);
    EXPECT_TRUE(File::TemporariesOf(path).empty());
}

TEST(AtomicWriteSteps, EveryWriteHasATemporaryFileOfItsOwn) {
    TempFolder dir;
    const std::string path = dir / "Save.dat";
    RecordingFileSystem fs;
    File::WriteAtomic(path, "one");
    File::WriteAtomic(path, "two");
    std::vector<std::string> temps;
    for (const FileStep& s : fs.steps) {
        // Opening the folder has a kind of its own, so two saves give exactly two entries here.
        if (s.kind == Kind::Open) {
            temps.push_back(s.path);
        }
    }
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_NE(temps[0], temps[1]);
}

// Two copies saving at once, the second one's whole save falling between the first one's
// steps: neither touches the other's temporary file, so the file ends whole, never empty.
TEST(AtomicWriteSteps, AWriteInTheMiddleOfAnotherLeavesItsTemporaryFileAlone) {
    TempFolder dir;
    const std::string path = dir / "Save.dat";
    File::WriteAtomic(path, "old record");

    // Runs a complete second save inside the first one's open call, which gives the interleaving
    // without threads and in the same order on each run.
    struct Interleaving : RecordingFileSystem {
        std::string path;
        bool done = false;
        int Open(const std::string& p, int flags, int mode) override {
            const int fd = RecordingFileSystem::Open(p, flags, mode);
            // The nested save comes back through this method, so the flag must be set before it
            // starts, or the nesting would never end.
            if (!done) {
                done = true;  // the other copy saves right after this one made its file
                File::WriteAtomic(path, "second copy's record");
            }
            return fd;
        }
    } fs;
    fs.path = path;
    File::WriteAtomic(path, "first copy's record");

    std::vector<std::string> temps;
    for (const FileStep& s : fs.steps) {
        if (s.kind == Kind::Open) {
            temps.push_back(s.path);
        }
        // Both temporary files leave by being renamed; an unlink would mean that one save had
        // cleaned up after a failure or removed the other's file.
        EXPECT_NE(s.kind, Kind::Unlink) << s.path;
    }
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_NE(temps[0], temps[1]);
    // The first copy renames last, after the second one's save has finished, so its record is the
    // one that stays.
    EXPECT_EQ(File::ReadAll(path), "first copy's record");
    EXPECT_TRUE(File::TemporariesOf(path).empty());
}

TEST(AtomicWriteSteps, AFailedStepBeforeTheRenameKeepsTheOldFileAndRemovesTheTemporary) {
    struct Case {
        Kind step;
        const char* reason;  // what the error says
        bool replaced;       // the new content is in place after all
    };
    // The rename divides the table. A failure up to and including it leaves the old content; the
    // two folder steps come later, so they report an error although the new content is already in
    // place.
    const Case cases[] = {
        {Kind::Open, "cannot create temporary file", false},
        {Kind::Write, "write failed", false},
        {Kind::Sync, "flush to disk failed", false},
        {Kind::Close, "close failed", false},
        {Kind::Rename, "cannot replace", false},
        {Kind::OpenFolder, "written, but cannot open folder", true},
        {Kind::SyncFolder, "written, but flushing folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.step));
        TempFolder dir;
        const std::string path = dir / "Save.dat";
        File::WriteAtomic(path, "old");
        int commits = 0;
        File::SetCommitHook([&](const std::string&) { ++commits; });
        {
            // The inner block ends the failing file system before the checks below look at the
            // disk.
            FailingFileSystem fs(c.step, EIO, dir.Path());
            try {
                File::WriteAtomic(path, "new");
                ADD_FAILURE() << "no error";
            } catch (const engine::FileError& e) {
                // The error names the file the caller asked to save, not the temporary one.
                EXPECT_EQ(e.path(), path);
                EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
                EXPECT_EQ(e.error(), EIO);
            }
            // The failing step is reached once, so the save gives up without trying it again.
            EXPECT_EQ(fs.failures, 1);
        }
        // The hook holds a reference to this pass's counter, so it must be cleared before the
        // counter goes out of scope.
        File::SetCommitHook({});
        EXPECT_EQ(File::ReadAll(path), c.replaced ? "new" : "old");
        EXPECT_TRUE(File::TemporariesOf(path).empty());
        EXPECT_EQ(commits, 0) << "a write that failed is not committed";
    }
}

TEST(AtomicWriteSteps, TheCommitHookRunsOnceTheNewContentIsDurable) {
    TempFolder dir;
    const std::string path = dir / "Save.dat";
    RecordingFileSystem fs;
    std::vector<std::string> seen;
    std::size_t stepsBeforeHook = 0;
    File::SetCommitHook([&](const std::string& p) {
        // The count is taken before the file is read, so it covers just the steps that came before
        // the hook. Reading the file here shows that the new content is already under its final
        // name.
        stepsBeforeHook = fs.steps.size();
        seen.push_back(p + "=" + File::ReadAll(p));
    });
    File::WriteAtomic(path, "new");
    File::SetCommitHook({});
    // With the hook cleared, this save must add nothing to the list, which keeps its single entry.
    File::WriteAtomic(path, "unhooked");
    EXPECT_EQ(seen, std::vector<std::string>{path + "=new"});
    // With a count of zero, the subtraction below would wrap round to a huge index.
    ASSERT_GE(stepsBeforeHook, 1u);
    EXPECT_EQ(fs.steps[stepsBeforeHook - 1].kind, Kind::SyncFolder);
}

}  // namespace
