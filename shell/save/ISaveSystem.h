#pragma once
// The interface through which the game controller keeps its record, and the errors of the
// stores. Every store reports failure by throwing SaveError; the game logs it and goes on.

#include <stdexcept>
#include <string>

#include "shell/save/SaveData.h"

/// A save or load that failed; the text names the file and the reason.
class SaveError : public std::runtime_error {
  public:
    enum class Kind {
        Io,        // the file could not be created, written, opened or read
        Format,    // the content could not be decoded (or the record not encoded)
        Type,      // it decoded, but its root is not a SaveData record
        NoRecord,  // it decoded to an empty root
    };
    SaveError(Kind kind, std::string path, const std::string& reason)
        : std::runtime_error(path + ": " + reason), kind_(kind), path_(std::move(path)) {}
    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }

  private:
    Kind kind_;
    std::string path_;
};

/// The file exists but holds no usable record (kind Format or Type): damaged, truncated or
/// foreign content. Such a file is worth keeping aside (MoveUnreadableAside) rather than
/// overwriting, since nothing else of the player's progress survives.
class SaveFileCorrupt : public SaveError {
  public:
    SaveFileCorrupt(Kind kind, std::string path, const std::string& reason)
        : SaveError(kind, std::move(path), reason) {}
};

class ISaveSystem {
  public:
    virtual ~ISaveSystem() = default;
    virtual void Save(const SaveData& data) = 0;
    virtual SaveData Load() = 0;
};

/// Renames `path` to `path + ".unreadable"`; when such a copy is there already it is kept and
/// the new one becomes ".unreadable.1", ".unreadable.2", ... Returns the new name. Throws
/// SaveError (Io) when the rename fails.
std::string MoveUnreadableAside(const std::string& path);
