// A "Save.dat" that is there but cannot be read is never written over, and one far too large
// for a record is set aside without being read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "io/ChildProcess.h"
#include "io/FakeFileSystem.h"
#include "saves/SaveFixture.h"
#include "shell/save/BinarySaveSystem.h"

namespace fs = std::filesystem;
namespace File = engine::File;

namespace {

class UnreadableSave : public SaveTest {};

// The same story runs twice, with the failure at opening and then at reading. The player gets an
// empty record to go on with, while the file on disk must keep its bytes and its name.
TEST_F(UnreadableSave, AReadErrorKeepsTheFileAndRefusesToSaveOverItForTheRun) {
    struct Case {
        FileStep::Kind step;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {FileStep::Kind::Open, EACCES, "Permission denied"},
        {FileStep::Kind::Read, EIO, "Input/output error"},
    };
    const std::string bytes = BinarySaveSystem::Encode(Record(700, 1, {"CatapultScene"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both cases expect the "nothing will be saved over it" message, so a line left from the
        // first would let the second pass wrongly.
        engine::Log::Clear();
        BinarySaveSystem save;
        File::WriteText(save.FilePath(), bytes);
        {
            // The failure lasts only for this block. The Save further down meets a working file
            // system, so its refusal must come from what the object remembers of the load.
            FailingFileSystem failing(c.step, c.error, "/Save.dat");
            ExpectSameRecord(save.LoadOrRecover(), Record(0, 0, {}));
            EXPECT_EQ(failing.failures, 1);
        }
        EXPECT_TRUE(engine::Log::ContainsError(c.reason));
        EXPECT_TRUE(engine::Log::ContainsError("nothing will be saved over it"));
        EXPECT_NE(save.SavingRefused(), "");
        // Caught by hand rather than with EXPECT_THROW, because the kind and the text of the error
        // are checked too.
        try {
            save.Save(Record(5, 0, {}));
            ADD_FAILURE() << "saved over a record it could not read";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.kind(), SaveError::Kind::Io);
            EXPECT_NE(std::string(e.what()).find("not saved"), std::string::npos) << e.what();
        }
        EXPECT_EQ(File::ReadAll(save.FilePath()), bytes) << "left as it was";
        // Moving aside is for files that were read and found damaged, or are over the size cap;
        // one that could not be read stays under its own name.
        EXPECT_FALSE(fs::exists(save.FilePath() + ".unreadable"));
        EXPECT_TRUE(File::TemporariesOf(save.FilePath()).empty());

        // Once it can be read again (the next run), the record is all there.
        BinarySaveSystem next;
        ExpectSameRecord(next.LoadOrRecover(), Record(700, 1, {"CatapultScene"}));
        EXPECT_EQ(next.SavingRefused(), "");
    }
}

// Here the file reads well but does not decode, so it would be renamed to ".unreadable" and saving
// would go on. With the rename failing, the damaged bytes are still at the save path, and Save has
// to refuse just as after a read error.
TEST_F(UnreadableSave, ADamagedFileThatCannotBeMovedAsideIsNotSavedOverEither) {
    BinarySaveSystem save;
    File::WriteText(save.FilePath(), "not a saved game");
    {
        FailingFileSystem failing(FileStep::Kind::Rename, EROFS, "/Save.dat.unreadable");
        ExpectSameRecord(save.LoadOrRecover(), Record(0, 0, {}));
        EXPECT_EQ(failing.failures, 1);
    }
    EXPECT_TRUE(engine::Log::ContainsError("could not be moved aside"));
    EXPECT_THROW(save.Save(Record(1, 0, {})), SaveError);
    EXPECT_EQ(File::ReadAll(save.FilePath()), "not a saved game");
}

// The real thing, without the seam: the file belongs to another user and is not readable by
// the one running the game. Root reads everything, so as root the child becomes "nobody".
TEST_F(UnreadableSave, AFileOfAnotherUserIsNotOverwritten) {
    const bool root = ::geteuid() == 0;
    BinarySaveSystem save;
    const std::string bytes = BinarySaveSystem::Encode(Record(42, 1, {"ArcanoidScene"}));
    File::WriteText(save.FilePath(), bytes);
    // Mode 0600 shuts out the user the child becomes when the test runs as root. Otherwise the
    // file belongs to the running user, and mode 0000 below takes away even the owner's right to
    // read.
    ASSERT_EQ(::chmod(save.FilePath().c_str(), 0600), 0);
    if (root) {
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);  // the other user may write here
    } else {
        ASSERT_EQ(::chmod(save.FilePath().c_str(), 0000), 0);
    }
    // Giving up root cannot be undone, so it happens in a child process. Its exit code tells the
    // outcome: 0 is a pass, 1 a load that did not refuse, 2 a save that went through, 3 a missing
    // log line, and 10 or 11 mean the setting could not be made.
    const int code = RunInChild([&] {
        // The group has to change first: once the user is no longer root, setgid would not be
        // permitted.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 10;
        }
        if (::access(save.FilePath().c_str(), R_OK) == 0) {
            return 11;  // could read it after all: nothing to show
        }
        BinarySaveSystem game;
        const SaveData loaded = game.LoadOrRecover();
        // The file holds 42, so any money other than 0 means that it was read after all.
        if (loaded.Money != 0 || game.SavingRefused().empty()) {
            return 1;
        }
        try {
            game.Save(Record(1, 0, {}));
            return 2;
        } catch (const SaveError&) {
        }
        // The child logs into its own memory, which the parent cannot see, so the log is checked
        // here.
        return engine::Log::ContainsError("Permission denied") ? 0 : 3;
    });
    if (code == 10 || code == 11) {
        GTEST_SKIP() << "cannot run as a user who cannot read the file here";
    }
    EXPECT_EQ(code, 0);
    ::chmod(save.FilePath().c_str(), 0600);
    EXPECT_EQ(File::ReadAll(save.FilePath()), bytes);
    EXPECT_TRUE(File::TemporariesOf(save.FilePath()).empty());
    EXPECT_FALSE(fs::exists(save.FilePath() + ".unreadable"));
}

TEST_F(UnreadableSave, AFileOverTheCapIsSetAsideWithoutBeingRead) {
    struct Case {
        std::uintmax_t size;
        bool read;  // read (and found damaged) rather than set aside unread
    };
    // The cap itself is still allowed: a file of exactly kMaxFileBytes is read, and one byte more
    // is enough to be set aside unread.
    const Case cases[] = {
        {BinarySaveSystem::kMaxFileBytes, true},
        {BinarySaveSystem::kMaxFileBytes + 1, false},
        {std::uintmax_t{1} << 30, false},  // sparse: takes no room on the disk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        engine::Log::Clear();
        BinarySaveSystem save;
        {
            File::WriteText(save.FilePath(), "");
            // Growing an empty file fills it with zero bytes, which do not decode as a record;
            // that is why the case that is read also ends up aside.
            fs::resize_file(save.FilePath(), c.size);
        }
        // Created after the file is prepared, so that only the steps of the load are counted.
        RecordingFileSystem seen;
        ExpectSameRecord(save.LoadOrRecover(), Record(0, 0, {}));
        EXPECT_EQ(seen.Count(FileStep::Kind::Read) > 0, c.read);
        EXPECT_TRUE(engine::Log::ContainsError("The save file cannot be read"));
        EXPECT_EQ(engine::Log::ContainsError("too large"), !c.read);
        EXPECT_FALSE(File::Exists(save.FilePath()));
        const std::string aside = save.FilePath() + ".unreadable";
        EXPECT_EQ(fs::file_size(aside), c.size) << "kept whole";
        // Each case starts without an aside file, so the size checked above is that of its own
        // file.
        fs::remove(aside);
        EXPECT_EQ(save.SavingRefused(), "") << "a file set aside is out of harm's way";
    }
}

TEST_F(UnreadableSave, TemporaryFilesOfKilledSavesAreRemovedAtStart) {
    BinarySaveSystem save;
    save.Save(Record(3, 0, {"MapScene"}));
    // Two leftovers are planted, one with a suffix after the temporary prefix and one with the
    // bare prefix. Both must be gone after the load, while the finished save beside them still
    // loads.
    const std::string killed = File::TemporaryPrefixFor(save.FilePath()) + "-4242-7";
    File::WriteText(killed, "half");
    File::WriteText(File::TemporaryPrefixFor(save.FilePath()), "older version's");
    ExpectSameRecord(BinarySaveSystem().LoadOrRecover(), Record(3, 0, {"MapScene"}));
    EXPECT_TRUE(File::TemporariesOf(save.FilePath()).empty());
}

}  // namespace
