#pragma once
// The settings store: integer entries by key, kept in "settings.json" in the data folder.
// Loaded on first use, written only by Flush() (atomically). A damaged file is logged, moved
// aside as "settings.json.unreadable" and the store starts empty. A file that is there but
// cannot be read (permissions, a device error) is left alone: the store starts empty and Flush()
// refuses to write over it for the rest of the run.

#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    /// Writes every entry to the file. Throws engine::FileError when the write fails (the
    /// previous file then stays as it was) or when the file could not be read at load.
    static void Flush();
    /// Forgets the entries held in memory, without writing; the next use loads the file again.
    /// A change of the data folder has the same effect on the next use.
    static void Unload();
    /// The settings file in the current data folder.
    static std::string FilePath();
};

}  // namespace engine
