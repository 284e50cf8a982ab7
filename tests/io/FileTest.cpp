/*
 * Exercises the engine::File helpers on real files, with a fresh TempFolder in each test. Failures
 * come about in two ways: FileSizeLimit cuts a real write short, and FailingFileSystem refuses a
 * chosen call. The tests then read the disk back, because what counts is what a write, move or
 * cleanup leaves there.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "engine/io/File.h"
#include "io/FakeFileSystem.h"
#include "io/FileSizeLimit.h"
#include "io/TempFolder.h"

namespace fs = std::filesystem;
using engine::FileError;
namespace File = engine::File;

namespace {}  // namespace

TEST(File, WriteAtomicReplacesTheWholeFileAndLeavesNoTemporary) {
    TempFolder dir;
    const std::string path = dir / "data.bin";
    // The first content is longer than the second, so a write that reused the file without
    // replacing it would leave a tail of 'a' behind.
    File::WriteAtomic(path, std::string(1000, 'a'));
    File::WriteAtomic(path, "short");
    EXPECT_EQ(File::ReadAll(path), "short");
    EXPECT_TRUE(File::TemporariesOf(path).empty());
}

TEST(File, WriteAtomicLeavesTemporariesOfOtherWritesAloneUntilTheyAreRemoved) {
    TempFolder dir;
    const std::string path = dir / "data.bin";
    // One left by a killed save of an earlier version (the fixed name), one by another copy.
    const std::string fixedName = File::TemporaryPrefixFor(path);
    const std::string otherCopy = File::TemporaryPrefixFor(path) + "-1-1";
    File::WriteText(fixedName, "half a reco");
    File::WriteText(otherCopy, "another wri");
    File::WriteAtomic(path, "whole");
    EXPECT_EQ(File::ReadAll(path), "whole");
    EXPECT_EQ(File::ReadAll(otherCopy), "another wri");
    // The vectors are compared in order: the bare prefix first, then the name that extends it with
    // a suffix.
    EXPECT_EQ(File::TemporariesOf(path), (std::vector<std::string>{fixedName, otherCopy}));
    // This name also goes on after ".tmp", but with letters instead of a dash suffix, so it must
    // not count as a temporary: RemoveTemporaries reports 2, not 3.
    File::WriteText(dir / "data.bin.tmpfile", "not ours");
    EXPECT_EQ(File::RemoveTemporaries(path), 2);
    EXPECT_TRUE(File::TemporariesOf(path).empty());
    EXPECT_EQ(File::ReadAll(path), "whole");
    EXPECT_TRUE(File::Exists(dir / "data.bin.tmpfile"));
}

TEST(File, FailedAtomicWriteKeepsThePreviousContent) {
    TempFolder dir;
    const std::string path = dir / "data.bin";
    const std::string old(64, 'o');
    File::WriteAtomic(path, old);

    {
        // The disk fills up after 16 bytes of the new content.
        FileSizeLimit limit(16);
        try {
            // Only 16 of the 4096 bytes fit, so the error comes after part of the new content is
            // written. It must name the target path the caller gave, not the temporary.
            File::WriteAtomic(path, std::string(4096, 'n'));
            FAIL() << "the write past the limit succeeded";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), path);
            EXPECT_NE(e.reason().find("write failed"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(File::ReadAll(path), old);
    EXPECT_TRUE(File::TemporariesOf(path).empty());

    // The temporary file cannot even be made.
    FailingFileSystem noRoom(FileStep::Kind::Open, ENOSPC, ".tmp");
    // The failure applies to opens of paths containing ".tmp", so the ReadAll below can still open
    // data.bin.
    EXPECT_THROW(File::WriteAtomic(path, "new"), FileError);
    EXPECT_EQ(noRoom.failures, 1);
    EXPECT_EQ(File::ReadAll(path), old);
}

TEST(File, WriteAtomicIntoAMissingFolderNamesThePath) {
    TempFolder dir;
    const std::string path = dir / "no/such/folder/data.bin";
    try {
        File::WriteAtomic(path, "x");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), path);
    }
}

TEST(File, ReadAllAndExists) {
    TempFolder dir;
    const std::string path = dir / "bytes";
    // The explicit length of 6 keeps the zero byte and what follows it; without it the string
    // would end after "a".
    const std::string content("a\0b\r\n\xFF", 6);
    File::WriteText(path, content);
    EXPECT_TRUE(File::Exists(path));
    EXPECT_EQ(File::ReadAll(path), content) << "bytes as they are";
    EXPECT_FALSE(File::Exists(dir.Path())) << "a folder is not a file";
    EXPECT_FALSE(File::Exists(dir / "missing"));
    EXPECT_THROW(File::ReadAll(dir / "missing"), FileError);
}

TEST(File, WriteTextTruncates) {
    TempFolder dir;
    const std::string path = dir / "t.txt";
    File::WriteText(path, "a longer text");
    File::WriteText(path, "ab");
    EXPECT_EQ(File::ReadAll(path), "ab");
}

TEST(File, MoveAsideKeepsEarlierCopies) {
    TempFolder dir;
    const std::string path = dir / "Save.dat";
    const char* expected[] = {".unreadable", ".unreadable.1", ".unreadable.2"};
    for (int i = 0; i < 3; ++i) {
        File::WriteText(path, std::to_string(i));
        // The first move takes the plain suffix; later ones find it taken and get .1 and .2, so
        // content "2" ends up in ".unreadable.2".
        EXPECT_EQ(File::MoveAside(path), path + expected[i]);
        EXPECT_FALSE(File::Exists(path));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(File::ReadAll(path + expected[i]), std::to_string(i));
    }
    EXPECT_THROW(File::MoveAside(path), FileError) << "nothing left to move";
}

TEST(File, CreateFoldersMakesParentsAndRejectsAFile) {
    TempFolder dir;
    File::CreateFolders(dir / "a/b/c");
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // Repeating the call must not throw, but a plain file in the folder's place must.
    File::CreateFolders(dir / "a/b/c");  // already there
    File::WriteText(dir / "plain", "");
    EXPECT_THROW(File::CreateFolders(dir / "plain"), FileError);
}
