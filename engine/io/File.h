#pragma once
// Whole-file helpers on top of the platform's file system. Every failure is thrown as
// engine::FileError, which names the path and the operating system's reason.

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FileError : public std::runtime_error {
  public:
    FileError(std::string path, std::string reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

namespace File {

/// True when `path` names an existing regular file (a folder is not a file).
bool Exists(const std::string& path);

/// Creates the folder and its parents when missing; an existing folder is fine, anything else
/// in the way is an error.
void CreateFolders(const std::string& path);

/// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

/// The whole content of the file, bytes as they are.
std::string ReadAll(const std::string& path);

/// Creates the file or truncates it, then writes `bytes`. Not atomic: a failure part-way
/// leaves a partial file. Errors are thrown once the file is closed.
void WriteText(const std::string& path, std::string_view bytes);

/// Replaces the file's content as one step: the bytes go to `path + ".tmp"` in the same
/// folder, are flushed to the disk, and the temporary file is renamed over `path`; the
/// folder is flushed too so that the rename survives a power cut. When anything fails
/// before the rename, the previous file is untouched and the temporary file is removed.
void WriteAtomic(const std::string& path, std::string_view bytes);

/// The name WriteAtomic uses for its temporary file.
std::string TemporaryPathFor(const std::string& path);

/// Renames a damaged file out of the way without destroying it: to `path + suffix`, or, when
/// that name is taken by an earlier copy, to `path + suffix + ".1"`, ".2", ... Returns the
/// new name.
std::string MoveAside(const std::string& path, std::string_view suffix = ".unreadable");

/// A text/binary writer on a new or truncated file.
std::ofstream CreateOrTruncate(const std::string& path);

/// A reader on an existing file; a missing file is an error.
std::ifstream OpenRead(const std::string& path);

}  // namespace File
}  // namespace engine
