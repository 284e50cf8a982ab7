#pragma once
// The save system the game uses: "Save.dat" in the data folder, one object graph in the
// binary object format (see engine/io/Nrbf.h), laid out as the standard writer lays out
// the record class with its generic list of strings.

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

    /// Replaces "Save.dat" as one step (temporary file in the same folder, flush, rename): a
    /// save that is killed or fails leaves the previous file as it was. Throws SaveError (Io)
    /// naming the reason; the previous record is then still on the disk.
    void Save(const SaveData& data) override;
    /// The default record when there is no file (no file is created); else the decoded record.
    /// Throws SaveFileCorrupt (Format or Type) for a file that holds no usable record,
    /// SaveError NoRecord for a graph whose root is null, SaveError Io when the file cannot
    /// be read.
    SaveData Load() override;

    /// Load, recovering from a file that exists but cannot be used: a corrupt file is logged
    /// as an error and moved aside (MoveUnreadableAside), a null root is logged; both give the
    /// default record. A file that cannot be read at all (SaveError Io) is still thrown.
    SaveData LoadOrRecover();

    const std::string& FilePath() const { return _filePath; }

    /// The encoding, for tests and tools.
    static std::string Encode(const SaveData& data);
    /// Throws SaveFileCorrupt (Format or Type) or SaveError (NoRecord) naming `path`.
    static SaveData Decode(const std::string& bytes, const std::string& path);

  private:
    std::string _filePath;
};
