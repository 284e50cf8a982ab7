#pragma once
// Whole-file helpers on top of the platform's file system. Every failure is thrown as
// engine::FileError, which names the path and the operating system's reason.

#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileError : public std::runtime_error {
  public:
    /// `error` is the errno behind the failure, 0 when there is none.
    FileError(std::string path, std::string reason, int error = 0);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    int error() const { return error_; }

  private:
    std::string path_;
    std::string reason_;
    int error_;
};

/// A file larger than its reader accepts; nothing of it was read.
class FileTooLarge : public FileError {
  public:
    FileTooLarge(std::string path, std::string reason)
        : FileError(std::move(path), std::move(reason)) {}
};

namespace File {

/// The system calls behind the helpers below, one per step, so that a test can watch the
/// order of the steps of a write or make one of them fail. Each returns what the system call
/// returns: -1 with errno set on failure. The base class makes the real calls.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int Open(const std::string& path, int flags, int mode);
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size);
    /// Flushes a file's data to the disk (fsync).
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int OpenFolder(const std::string& path);
    /// Flushes a folder's entries to the disk, which makes a rename in it durable.
    virtual int SyncFolder(int fd);
};

/// The calls in use: the real ones unless a test installed others.
FileSystem& System();
/// Uses `fs` (not owned; nullptr: the real calls) from now on; returns the one it replaces.
FileSystem* UseSystem(FileSystem* fs);

/// Called after every atomic write, once its new content is in place and flushed: the one
/// moment a write is committed (a browser build copies its file store to lasting storage
/// here). Replaces the previous hook; an empty function removes it.
void SetCommitHook(std::function<void(const std::string& path)> hook);

/// True when `path` names an existing regular file (a folder is not a file).
bool Exists(const std::string& path);

/// Creates the folder and its parents when missing; an existing folder is fine, anything else
/// in the way is an error.
void CreateFolders(const std::string& path);

/// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

/// The whole content of the file, bytes as they are.
std::string ReadAll(const std::string& path);
/// The same, for a file of at most `limit` bytes; a larger one throws FileTooLarge without
/// being read.
std::string ReadAll(const std::string& path, std::size_t limit);

/// Creates the file or truncates it, then writes `bytes`. Not atomic: a failure part-way
/// leaves a partial file. Errors are thrown once the file is closed.
void WriteText(const std::string& path, std::string_view bytes);

/// Replaces the file's content as one step: the bytes go to a temporary file of a name no
/// other write uses (see TemporaryPrefixFor) in the same folder, are flushed to the disk, the
/// file is closed and renamed over `path`, and the folder is flushed so that the rename
/// survives a power cut; then the commit hook runs. When anything fails before the rename,
/// the previous file is untouched and the temporary file is removed.
void WriteAtomic(const std::string& path, std::string_view bytes);

/// What every temporary file of WriteAtomic(path) starts with: `path + ".tmp"`, followed by
/// "-<process>-<count>".
std::string TemporaryPrefixFor(const std::string& path);
/// The temporary files of `path` present in its folder (left by writes that were killed, or
/// being written right now), sorted.
std::vector<std::string> TemporariesOf(const std::string& path);
/// Removes the temporary files of `path`; returns how many. Only for a writer that owns the
/// folder: a write in progress elsewhere then fails at its rename and keeps the old file.
int RemoveTemporaries(const std::string& path);

/// Renames a damaged file out of the way without destroying it: to `path + suffix`, or, when
/// that name is taken by an earlier copy, to `path + suffix + ".1"`, ".2", ... Returns the
/// new name.
std::string MoveAside(const std::string& path, std::string_view suffix = ".unreadable");

}  // namespace File
}  // namespace engine
