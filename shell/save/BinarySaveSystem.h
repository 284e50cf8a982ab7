#pragma once
// The save system the game uses: "Save.dat" in the data folder, one object graph in the
// binary object format (see engine/io/Nrbf.h), laid out as the standard writer lays out
// the record class with its generic list of strings.

#include <cstddef>
#include <string>

#include "shell/save/ISaveSystem.h"

class BinarySaveSystem : public ISaveSystem {
  public:
    /// The library name recorded for the SaveData class.
    static constexpr const char* kLibraryName =
        "TovrelTales, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    /// The type name recorded for the list of completed scenes.
    static constexpr const char* kListTypeName =
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
        "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

    /// The path is fixed here: the data folder of this moment + "/Save.dat".
    BinarySaveSystem();

    /// The largest "Save.dat" that is read. A real record is well under a kilobyte; anything
    /// past this is not one of ours and is set aside unread, like a damaged file.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    /// Replaces "Save.dat" as one step (temporary file in the same folder, flush, rename): a
    /// save that is killed or fails leaves the previous file as it was. Throws SaveError (Io)
    /// naming the reason; the previous record is then still on the disk. Refuses (SaveError
    /// Io, nothing written) after LoadOrRecover found a file it could not read.
    void Save(const SaveData& data) override;
    /// The default record when there is no file (no file is created); else the decoded record.
    /// Throws SaveFileCorrupt (Format or Type) for a file that holds no usable record or is
    /// larger than kMaxFileBytes, SaveError NoRecord for a graph whose root is null, SaveError
    /// Io when the file cannot be read.
    SaveData Load() override;

    /// Load as the game does it at start, never losing a record: a corrupt or oversized file
    /// is logged as an error and moved aside (MoveUnreadableAside), a null root is logged;
    /// both give the default record. A file that is there but cannot be read (a read error,
    /// no permission) is left as it is, logged, and this save system refuses to save over it
    /// for the rest of the run; that gives the default record too. Temporary files that
    /// killed saves left behind are removed first.
    SaveData LoadOrRecover();

    /// Why Save refuses, or empty while saving is allowed.
    const std::string& SavingRefused() const { return _savingRefused; }

    const std::string& FilePath() const { return _filePath; }

    /// The encoding, for tests and tools.
    static std::string Encode(const SaveData& data);
    /// Throws SaveFileCorrupt (Format or Type) or SaveError (NoRecord) naming `path`.
    static SaveData Decode(const std::string& bytes, const std::string& path);

  private:
    std::string _filePath;
    std::string _savingRefused;

    void RefuseSaving(const std::string& why);
};
