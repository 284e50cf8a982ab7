/*
 * Save records are turned into a .NET binary stream and back, and stored in a file through a
 * temporary one. The format tests compare the bytes with streams put together by hand, then cut,
 * damage or forge them to see which kind of error Decode reports. The file tests run in the
 * fixture's folder, where writes are made to fail or broken files are planted, and check that the
 * previous record survives. Load throws on an unreadable file, while LoadOrRecover moves it aside
 * and returns the default record.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "engine/io/File.h"
#include "io/FakeFileSystem.h"
#include "io/FileSizeLimit.h"
#include "io/NrbfBytes.h"
#include "saves/SaveFixture.h"
#include "shell/save/BinarySaveSystem.h"

namespace fs = std::filesystem;
namespace File = engine::File;

namespace {

using BinarySave = SaveTest;

// The text is 66 characters long, and the golden stream writes that length by hand as one byte. A
// change here must change that byte too.
const char* const kLibrary = "TovrelTales, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// This name is 127 characters long, the largest length that still fits a one-byte prefix; one more
// character would need two bytes wherever it is written by hand.
const char* const kList =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// The stream of SaveData(7, 1, ["A"]) as the format's documentation lays it out.
std::string GoldenSevenOneA() {
    NrbfBytes b;
    // SerializationHeaderRecord: root 1, header -1, version 1.0
    b.B({0x00}).I32(1).I32(-1).I32(1).I32(0);
    // BinaryLibrary 2
    b.B({0x0C}).I32(2).B({66}).Raw(kLibrary);
    // ClassWithMembersAndTypes: object 1 "SaveData", 3 members
    b.B({0x05}).I32(1).Str("SaveData").I32(3);
    // Names, then type codes, then values follow the same member order; swapping an entry in one
    // list shifts the meaning of the others.
    b.Str("Money").Str("LanguageIndex").Str("SavingScenes");
    b.B({0x00, 0x00, 0x03});                // Primitive, Primitive, SystemClass
    b.B({0x08, 0x08}).B({127}).Raw(kList);  // Int32, Int32, the list's type name
    b.I32(2);                               // library id
    b.I32(7).I32(1);                        // Money, LanguageIndex
    // The list is not written inline: the member holds a reference by id, and the object's own
    // record comes later in the stream.
    b.B({0x09}).I32(3);                     // SavingScenes -> object 3
    // SystemClassWithMembersAndTypes: object 3, the list
    b.B({0x04}).I32(3).B({127}).Raw(kList).I32(3);
    b.Str("_items").Str("_size").Str("_version");
    b.B({0x06, 0x00, 0x00});  // StringArray, Primitive, Primitive
    b.B({0x08, 0x08});        // Int32, Int32
    b.B({0x09}).I32(4);       // _items -> object 4
    // The list was filled by one addition, hence version 1, while its array already has room for
    // four.
    b.I32(1).I32(1);          // _size 1, _version 1
    // ArraySingleString: object 4, capacity 4: "A" and three null slots
    b.B({0x11}).I32(4).I32(4);
    b.B({0x06}).I32(5).Str("A");
    b.B({0x0D, 3});
    b.B({0x0B});  // MessageEnd
    return b;
}

// Sets capacity and version directly, which allows combinations that adding items one by one would
// not give, such as one item with capacity 1000 and version -5.
SaveData WithStoredList(std::vector<std::string> items, std::int32_t capacity,
                        std::int32_t version) {
    return SaveData(
        3, 0,
        std::make_shared<StringList>(StringList::FromStored(std::move(items), capacity, version)));
}

// Decoding any bytes gives a record or a SaveError, never anything else; a record that comes
// out survives another trip through the writer unchanged.
void ExpectRecordOrSaveError(const std::string& bytes) {
    try {
        const SaveData got = BinarySaveSystem::Decode(bytes, "damaged");
        // The record is written again from what was decoded, so a value that Decode lets through
        // but Encode cannot reproduce is noticed.
        const SaveData again =
            BinarySaveSystem::Decode(BinarySaveSystem::Encode(got), "re-encoded");
        ExpectSameRecord(again, got);
        EXPECT_EQ(again.SavingScenes->Capacity(), got.SavingScenes->Capacity());
        EXPECT_EQ(again.SavingScenes->Version(), got.SavingScenes->Version());
    } catch (const SaveError&) {
    } catch (const std::exception& e) {
        // Standard exceptions other than a SaveError land here, for example a failed allocation
        // caused by believing a damaged length.
        ADD_FAILURE() << "unexpected error: " << e.what();
    }
}

}  // namespace

// A round trip alone would miss a mistake that the writer and reader share. The golden bytes are
// made without the writer, so each side is checked on its own.
TEST_F(BinarySave, LayoutMatchesTheFormatByteForByte) {
    EXPECT_EQ(BinarySaveSystem::Encode(Record(7, 1, {"A"})), GoldenSevenOneA());
    // And the hand-made stream reads back as that record.
    ExpectSameRecord(BinarySaveSystem::Decode(GoldenSevenOneA(), "golden"), Record(7, 1, {"A"}));
}

TEST_F(BinarySave, NullSlotsAfterTheItemsFollowTheCapacity) {
    struct Case {
        std::int32_t count;
        std::int32_t capacity;
        std::string tail;  // bytes between the last string and the message end
    };
    // One empty slot is a single null record, 0x0A. Several are packed as 0x0D with a one-byte
    // count, as in 8 - 5 = 3. A count too large for a byte, as in 300 - 1 = 299, uses 0x0E with a
    // 32-bit count. A full array has no null record at all.
    const Case cases[] = {
        {0, 0, ""},
        {3, 4, NrbfBytes().B({0x0A})},
        {4, 4, ""},
        {5, 8, NrbfBytes().B({0x0D, 3})},
        {1, 300, NrbfBytes().B({0x0E}).I32(299)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items(static_cast<std::size_t>(c.count), "s");
        const std::string bytes = BinarySaveSystem::Encode(WithStoredList(items, c.capacity, 9));
        const std::string end = c.tail + "\x0B";
        // Guards the subtraction below, which is unsigned and would wrap round for a stream that
        // is too short.
        ASSERT_GE(bytes.size(), end.size());
        EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end) << c.count << "/" << c.capacity;
        const SaveData back = BinarySaveSystem::Decode(bytes, "t");
        EXPECT_EQ(back.SavingScenes->Count(), c.count);
        EXPECT_EQ(back.SavingScenes->Capacity(), c.capacity);
        EXPECT_EQ(back.SavingScenes->Version(), 9);
    }
}

TEST_F(BinarySave, RoundTripsThroughTheFile) {
    // The cases cover an empty list, both ends of the 32-bit range, text outside ASCII and an
    // empty string. The smallest integer is written as a subtraction because 2147483648 does not
    // fit an int before the minus applies.
    const SaveData cases[] = {
        Record(120, 1, {"Match3Game_Level_4", "ArcanoidScene"}),
        Record(0, 0, {}),
        Record(5, 2, {"A", "B", "C", "D", "E"}),
        Record(-2147483647 - 1, 2147483647, {"Сцена", "җөйләү", ""}),
        WithStoredList({"kept"}, 1000, -5),
    };
    for (const SaveData& data : cases) {
        BinarySaveSystem save;
        save.Save(data);
        // Read by a new object, so the record has to come from the file and not from anything the
        // first one kept.
        const SaveData back = BinarySaveSystem().Load();
        ExpectSameRecord(back, data);
        EXPECT_EQ(back.SavingScenes->Capacity(), data.SavingScenes->Capacity());
        EXPECT_EQ(back.SavingScenes->Version(), data.SavingScenes->Version());
    }
}

TEST_F(BinarySave, NoFileGivesTheDefaultRecordAndCreatesNothing) {
    const std::string inner = dir / "not-yet";
    // The override comes before the construction below, because the path is settled there.
    engine::DataFolder::SetOverride(inner);
    BinarySaveSystem save;
    EXPECT_EQ(save.FilePath(), inner + "/Save.dat");
    const SaveData data = save.Load();
    ExpectSameRecord(data, Record(0, 0, {}));
    EXPECT_FALSE(fs::exists(inner)) << "loading creates neither the file nor its folder";
    save.Save(Record(1, 0, {}));
    EXPECT_TRUE(File::Exists(inner + "/Save.dat")) << "saving creates the folder";
}

TEST_F(BinarySave, TheFilePathIsFixedAtConstruction) {
    BinarySaveSystem save;
    TempFolder other;
    // The folder changes after construction, yet the save still goes to the first one.
    engine::DataFolder::SetOverride(other.Path());
    save.Save(Record(1, 0, {}));
    EXPECT_TRUE(File::Exists(dir / "Save.dat"));
    EXPECT_FALSE(File::Exists(other / "Save.dat"));
}

TEST_F(BinarySave, AShorterRecordLeavesNoTrailingBytes) {
    BinarySaveSystem save;
    save.Save(Record(99999, 1,
                     {"Match3Game", "Match3Game_Level_2", "Match3Game_Level_3",
                      "Match3Game_Level_4", "Match3Game_Level_5"}));
    const SaveData shorter = Record(1, 0, {"A"});
    save.Save(shorter);
    // The raw bytes are compared because a decoder may stop at the message end and overlook
    // leftovers of the longer record.
    EXPECT_EQ(File::ReadAll(save.FilePath()), BinarySaveSystem::Encode(shorter));
    ExpectSameRecord(save.Load(), shorter);
}

TEST_F(BinarySave, AFailedSaveKeepsThePreviousRecord) {
    BinarySaveSystem save;
    const SaveData old = Record(500, 1, {"CatapultScene"});
    save.Save(old);
    const SaveData bigger = Record(501, 1, {"CatapultScene", "WaterColorSortPuzzleScene"});
    {
        // The disk fills up part-way through the new record.
        FileSizeLimit limit(100);
        // The type names alone take more than 100 bytes, so the write must break off. The error
        // carries the path of the save file, not that of the temporary one.
        try {
            save.Save(bigger);
            FAIL() << "the save past the limit succeeded";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.kind(), SaveError::Kind::Io);
            EXPECT_EQ(e.path(), save.FilePath());
        }
    }
    // The limit ended with the block above, so this reads under normal conditions.
    ExpectSameRecord(save.Load(), old);
    EXPECT_TRUE(File::TemporariesOf(save.FilePath()).empty());

    // The temporary file cannot even be made.
    FailingFileSystem noRoom(FileStep::Kind::Open, ENOSPC, ".tmp");
    EXPECT_THROW(save.Save(bigger), SaveError);
    // Shows that the planted failure was really hit, and that opening the temporary file was not
    // tried again.
    EXPECT_EQ(noRoom.failures, 1);
    ExpectSameRecord(save.Load(), old);
}

TEST_F(BinarySave, ASaveKilledBeforeTheRenameLeavesTheRecordReadable) {
    // What a kill mid-save leaves behind: the old file and a partial temporary file.
    BinarySaveSystem save;
    const SaveData old = Record(8, 0, {"MapScene"});
    save.Save(old);
    const std::string partial = BinarySaveSystem::Encode(Record(9, 0, {"MapScene", "X"}));
    // The name starts like a real temporary file of this save but has its own ending, as if
    // another process had left it. The 40 bytes are too few for a whole record.
    File::WriteText(File::TemporaryPrefixFor(save.FilePath()) + "-99999-1", partial.substr(0, 40));
    ExpectSameRecord(BinarySaveSystem().Load(), old);
    // The leftover must not stand in the way of the next save either.
    save.Save(Record(9, 0, {}));
    EXPECT_EQ(BinarySaveSystem().Load().Money, 9);
}

TEST_F(BinarySave, EveryTruncationIsReportedAsCorrupt) {
    const std::string whole = BinarySaveSystem::Encode(Record(120, 1, {"Match3Game_Level_4"}));
    // Starts at zero, the empty file, and ends one byte short of the whole, so even a stream that
    // lacks just its end marker counts as corrupt.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        try {
            BinarySaveSystem::Decode(whole.substr(0, n), "Save.dat");
            // Records the failure without stopping, so a single run lists all the lengths that
            // wrongly decode.
            ADD_FAILURE() << "a file cut at byte " << n << " decoded";
        } catch (const SaveFileCorrupt& e) {
            EXPECT_EQ(e.kind(), SaveError::Kind::Format) << n;
        }
    }
}

TEST_F(BinarySave, DamagedBytesGiveARecordOrAnError) {
    const std::string whole = BinarySaveSystem::Encode(Record(120, 1, {"Match3Game_Level_4"}));
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = whole;
        // One to four bytes are overwritten. A new byte may equal the old one or fall inside a
        // name or number, so a decoded record is as acceptable as an error.
        const int flips = 1 + round % 4;
        for (int k = 0; k < flips; ++k) {
            damaged[rng() % damaged.size()] = static_cast<char>(byte(rng));
        }
        ExpectRecordOrSaveError(damaged);
    }
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 299. Unlike a damaged save, pure noise has to be refused.
        std::string noise(rng() % 300, '\0');
        for (char& c : noise) {
            c = static_cast<char>(byte(rng));
        }
        EXPECT_THROW(BinarySaveSystem::Decode(noise, "noise"), SaveFileCorrupt);
    }
}

TEST_F(BinarySave, HugeDeclaredLengthsAreRejectedBeforeAllocating) {
    const std::string whole = BinarySaveSystem::Encode(Record(1, 0, {"A"}));
    // The string array's length and the string's length prefix, set to the largest values.
    const std::size_t arrayRecord = whole.rfind("\x11\x04\x00\x00\x00", std::string::npos, 5);
    // The search pattern contains zero bytes, so its length is passed explicitly. Without this
    // check a missing match would turn the offsets below into nonsense.
    ASSERT_NE(arrayRecord, std::string::npos);
    std::string longArray = whole;
    // The array's length follows one type byte and a four-byte id, hence the offset of 5. The
    // bytes are little-endian 2147483647.
    longArray.replace(arrayRecord + 5, 4, "\xFF\xFF\xFF\x7F");
    std::string longString = whole;
    // Skips the 9-byte array header, then the string's type byte and id, to reach its length and
    // its only letter. The five-byte prefix carries 7 bits a byte: 4 * 7 + 3 = 31 set bits, again
    // 2147483647. The literal is split because "\x07A" would be read as one escape.
    longString.replace(arrayRecord + 9 + 5, 2,
                       "\xFF\xFF\xFF\xFF\x07"
                       "A");
    for (const std::string& bytes : {longArray, longString}) {
        // Only the corrupt-file error passes; a failed allocation would be another exception and
        // fail the test.
        EXPECT_THROW(BinarySaveSystem::Decode(bytes, "huge"), SaveFileCorrupt);
    }
}

TEST_F(BinarySave, GraphsThatAreNotARecord) {
    const std::string list = kList;
    // Root: SaveData with the given members (Money, LanguageIndex typed Int32), then `tail`.
    auto saveData = [](const std::string& scenesRecord, const std::string& rest) {
        NrbfBytes b;
        // The library differs from the one the writer uses, and the record with a null list below
        // still decodes, so the library name does not decide what is accepted.
        b.Header(1).B({0x0C}).I32(2).Str("Other, Version=0.0.0.0");
        b.B({0x05}).I32(1).Str("SaveData").I32(3).Str("Money").Str("LanguageIndex");
        // The third member is typed as a plain object, not as the list class, which lets the cases
        // put a string, a reference or a null there. Money is 4 and LanguageIndex 0.
        b.Str("SavingScenes").B({0, 0, 2, 8, 8}).I32(2).I32(4).I32(0);
        b.Raw(scenesRecord).Raw(rest).End();
        return b.str();
    };
    // The declared size is independent of the items, so a case can make the two disagree.
    auto listOf = [&](std::int32_t size, const std::string& items) {
        NrbfBytes b;
        b.B({0x04}).I32(3).B({127}).Raw(list).I32(3).Str("_items").Str("_size").Str("_version");
        b.B({6, 0, 0, 8, 8}).Raw(items).I32(size).I32(0);
        return b.str();
    };
    const std::string ref3 = NrbfBytes().B({0x09}).I32(3);
    const std::string ref4 = NrbfBytes().B({0x09}).I32(4);
    // The cases take only the first 9 bytes, the header of an array with two slots, and add their
    // own contents after it.
    const std::string twoSlots = NrbfBytes().B({0x11}).I32(4).I32(2).B({0x06}).I32(5).Str("x");
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // These streams follow the format but hold the wrong objects. In MoneyAsInt64 the class record
    // lists no member types, so each number brings its own type code. SizeBeyondArray claims three
    // items in an array of two, and NullEntryInsideSize has two nulls where the size promises two
    // strings.
    const Case cases[] = {
        {"StringRoot", NrbfBytes().Header(1).B({0x06}).I32(1).Str("SaveData").End(),
         "root is not a SaveData record"},
        {"OtherClass", NrbfBytes().Header(1).B({0x02}).I32(1).Str("System.Object").I32(0).End(),
         "not a SaveData record but System.Object"},
        {"MoneyAsInt64",
         NrbfBytes()
             .Header(1)
             .B({0x0C})
             .I32(2)
             .Str("L")
             .B({0x03})
             .I32(1)
             .Str("SaveData")
             .I32(3)
             .Str("Money")
             .Str("LanguageIndex")
             .Str("SavingScenes")
             .I32(2)
             .B({0x08, 9})
             .I32(1)
             .I32(0)
             .B({0x08, 8})
             .I32(0)
             .B({0x0A})
             .End(),
         "SaveData.Money is not a 32-bit integer"},
        {"ScenesNotAList", saveData(NrbfBytes().B({0x06}).I32(3).Str("x"), ""),
         "SavingScenes is not a list of strings"},
        {"SizeBeyondArray",
         saveData(ref3, listOf(3, ref4) + twoSlots.substr(0, 9) + "\x06" +
                            std::string("\x05\0\0\0\x01x\x0A", 7)),
         "_size 3 does not fit its array of 2"},
        {"NullEntryInsideSize",
         saveData(ref3, listOf(2, ref4) + twoSlots.substr(0, 9) + "\x0A\x0A"),
         "entry 0 of the list of scenes is not a string"},
        {"ItemsNull", saveData(ref3, listOf(0, "\x0A")), "_items is not an array of strings"},
    };
    for (const Case& c : cases) {
        try {
            BinarySaveSystem::Decode(c.bytes, "Save.dat");
            ADD_FAILURE() << c.name << " decoded";
        } catch (const SaveFileCorrupt& e) {
            // The kind separates a readable stream with the wrong contents from one that breaks
            // off or makes no sense, which is Format.
            EXPECT_EQ(e.kind(), SaveError::Kind::Type) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // A record whose list is null is a record with no completed scenes.
    const SaveData noList = BinarySaveSystem::Decode(saveData("\x0A", ""), "Save.dat");
    EXPECT_EQ(noList.Money, 4);
    EXPECT_EQ(noList.SavingScenes->Count(), 0);
}

TEST_F(BinarySave, ANullRootIsNoRecordRatherThanCorrupt) {
    // A root id of 0 stands for a null root, so the stream is complete but holds nothing.
    const std::string nullRoot = NrbfBytes().Header(0).End();
    try {
        BinarySaveSystem::Decode(nullRoot, "Save.dat");
        FAIL();
    } catch (const SaveFileCorrupt&) {
        // SaveFileCorrupt is also a SaveError, so its handler has to come first or the general one
        // would hide it.
        FAIL() << "reported as corrupt";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::NoRecord);
    }
    BinarySaveSystem save;
    File::WriteText(save.FilePath(), nullRoot);
    // An empty save leads to the default record, and the file stays where it is, since there is
    // nothing in it to rescue.
    ExpectSameRecord(save.LoadOrRecover(), Record(0, 0, {}));
    EXPECT_TRUE(File::Exists(save.FilePath())) << "nothing to keep aside";
}

TEST_F(BinarySave, LoadOrRecoverMovesAnUnreadableFileAsideKeepingEarlierCopies) {
    BinarySaveSystem save;
    const std::string first = "not a save";
    const std::string second = BinarySaveSystem::Encode(Record(1, 1, {"A"})).substr(0, 30);
    File::WriteText(save.FilePath(), first);
    // A plain Load throws and leaves the file in place, so the recovery on the next line still
    // finds it.
    EXPECT_THROW(save.Load(), SaveFileCorrupt);
    ExpectSameRecord(save.LoadOrRecover(), Record(0, 0, {}));
    EXPECT_TRUE(engine::Log::ContainsError("The save file cannot be read"));
    EXPECT_FALSE(File::Exists(save.FilePath()));

    File::WriteText(save.FilePath(), second);
    save.LoadOrRecover();
    EXPECT_EQ(File::ReadAll(save.FilePath() + ".unreadable"), first);
    // The plain ".unreadable" name is taken by the first copy, so the second gets a number instead
    // of overwriting it.
    EXPECT_EQ(File::ReadAll(save.FilePath() + ".unreadable.1"), second);

    // The next save writes a fresh file and leaves the kept copies alone.
    save.Save(Record(2, 0, {}));
    EXPECT_EQ(save.LoadOrRecover().Money, 2);
    EXPECT_TRUE(File::Exists(save.FilePath() + ".unreadable.1"));
}
