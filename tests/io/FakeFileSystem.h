#pragma once
// File-system seams for the tests: one that writes down every step of a write and one that
// makes a chosen step fail, both passing everything else on to the real calls.

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "engine/io/File.h"

/// One file-system call as a test sees it.
struct FileStep {
    enum class Kind { Open, Read, Write, Sync, Close, Rename, Unlink, OpenFolder, SyncFolder };
    Kind kind;
    std::string path;   // the file or folder (for Write, Sync, Close: the one the fd was opened on)
    std::string other;  // Rename: the new name
    std::string bytes;  // Write: what was written
    int flags = 0;      // Open: the open flags
};

const char* KindName(FileStep::Kind kind);

/// Installs itself for its lifetime; writes down the steps and then makes them for real.
class RecordingFileSystem : public engine::File::FileSystem {
  public:
    RecordingFileSystem() : previous_(engine::File::UseSystem(this)) {}
    ~RecordingFileSystem() override { engine::File::UseSystem(previous_); }
    RecordingFileSystem(const RecordingFileSystem&) = delete;
    RecordingFileSystem& operator=(const RecordingFileSystem&) = delete;

    std::vector<FileStep> steps;

    /// How many steps of this kind were made.
    int Count(FileStep::Kind kind) const {
        int n = 0;
        for (const FileStep& s : steps) {
            n += s.kind == kind ? 1 : 0;
        }
        return n;
    }

    /// The kinds of the steps in order, for comparing and for messages.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const FileStep& s : steps) {
            out.push_back(KindName(s.kind));
        }
        return out;
    }

    int Open(const std::string& path, int flags, int mode) override {
        const int fd = FileSystem::Open(path, flags, mode);
        if (fd >= 0) {
            open_[fd] = path;
        }
        steps.push_back({FileStep::Kind::Open, path, {}, {}, flags});
        return fd;
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        steps.push_back({FileStep::Kind::Read, open_[fd], {}, {}, 0});
        return FileSystem::Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override {
        const ssize_t n = FileSystem::Write(fd, bytes, size);
        if (n > 0) {
            steps.push_back(
                {FileStep::Kind::Write,
                 open_[fd],
                 {},
                 std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(n)),
                 0});
        }
        return n;
    }
    int Sync(int fd) override {
        steps.push_back({FileStep::Kind::Sync, open_[fd], {}, {}, 0});
        return FileSystem::Sync(fd);
    }
    int Close(int fd) override {
        const auto it = open_.find(fd);
        if (it != open_.end()) {
            // A folder's descriptor closes too; its closing changes nothing on the disk.
            if (!folders_.count(fd)) {
                steps.push_back({FileStep::Kind::Close, it->second, {}, {}, 0});
            }
            open_.erase(it);
            folders_.erase(fd);
        }
        return FileSystem::Close(fd);
    }
    int Rename(const std::string& from, const std::string& to) override {
        steps.push_back({FileStep::Kind::Rename, from, to, {}, 0});
        return FileSystem::Rename(from, to);
    }
    int Unlink(const std::string& path) override {
        steps.push_back({FileStep::Kind::Unlink, path, {}, {}, 0});
        return FileSystem::Unlink(path);
    }
    int OpenFolder(const std::string& path) override {
        const int fd = FileSystem::OpenFolder(path);
        if (fd >= 0) {
            open_[fd] = path;
            folders_[fd] = true;
        }
        steps.push_back({FileStep::Kind::OpenFolder, path, {}, {}, 0});
        return fd;
    }
    int SyncFolder(int fd) override {
        steps.push_back({FileStep::Kind::SyncFolder, open_[fd], {}, {}, 0});
        return FileSystem::SyncFolder(fd);
    }

  private:
    engine::File::FileSystem* previous_;
    std::map<int, std::string> open_;
    std::map<int, bool> folders_;
};

/// Installs itself for its lifetime; calls of `kind` on a path that contains `part` fail with
/// `error` (every such call, or only the `nth`, counting from 1); every other call is real.
/// Rename is matched on its new name.
class FailingFileSystem : public engine::File::FileSystem {
  public:
    FailingFileSystem(FileStep::Kind kind, int error, std::string part = {}, int nth = 0)
        : kind_(kind),
          error_(error),
          part_(std::move(part)),
          nth_(nth),
          previous_(engine::File::UseSystem(this)) {}
    ~FailingFileSystem() override { engine::File::UseSystem(previous_); }
    FailingFileSystem(const FailingFileSystem&) = delete;
    FailingFileSystem& operator=(const FailingFileSystem&) = delete;

    /// How many calls were made to fail.
    int failures = 0;

    int Open(const std::string& path, int flags, int mode) override {
        const int fd = Fails(FileStep::Kind::Open, path) ? -1 : FileSystem::Open(path, flags, mode);
        Remember(fd, path);
        return fd;
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        return Fails(FileStep::Kind::Read, PathOf(fd)) ? -1 : FileSystem::Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override {
        return Fails(FileStep::Kind::Write, PathOf(fd)) ? -1 : FileSystem::Write(fd, bytes, size);
    }
    int Sync(int fd) override {
        return Fails(FileStep::Kind::Sync, PathOf(fd)) ? -1 : FileSystem::Sync(fd);
    }
    int Close(int fd) override {
        const std::string path = PathOf(fd);
        open_.erase(fd);
        // A failed close still releases the descriptor, as the real one does.
        const int result = FileSystem::Close(fd);
        return Fails(FileStep::Kind::Close, path) ? -1 : result;
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Fails(FileStep::Kind::Rename, to) ? -1 : FileSystem::Rename(from, to);
    }
    int Unlink(const std::string& path) override {
        return Fails(FileStep::Kind::Unlink, path) ? -1 : FileSystem::Unlink(path);
    }
    int OpenFolder(const std::string& path) override {
        const int fd = Fails(FileStep::Kind::OpenFolder, path) ? -1 : FileSystem::OpenFolder(path);
        Remember(fd, path);
        return fd;
    }
    int SyncFolder(int fd) override {
        return Fails(FileStep::Kind::SyncFolder, PathOf(fd)) ? -1 : FileSystem::SyncFolder(fd);
    }

  private:
    bool Fails(FileStep::Kind kind, const std::string& path) {
        if (kind != kind_ || path.find(part_) == std::string::npos) {
            return false;
        }
        if (++seen_ != nth_ && nth_ != 0) {
            return false;
        }
        ++failures;
        errno = error_;
        return true;
    }
    void Remember(int fd, const std::string& path) {
        if (fd >= 0) {
            open_[fd] = path;
        }
    }
    std::string PathOf(int fd) const {
        const auto it = open_.find(fd);
        return it == open_.end() ? std::string() : it->second;
    }

    FileStep::Kind kind_;
    int error_;
    std::string part_;
    int nth_;
    int seen_ = 0;
    engine::File::FileSystem* previous_;
    std::map<int, std::string> open_;
};

inline const char* KindName(FileStep::Kind kind) {
    switch (kind) {
        case FileStep::Kind::Open:
            return "open";
        case FileStep::Kind::Read:
            return "read";
        case FileStep::Kind::Write:
            return "write";
        case FileStep::Kind::Sync:
            return "flush file";
        case FileStep::Kind::Close:
            return "close";
        case FileStep::Kind::Rename:
            return "rename";
        case FileStep::Kind::Unlink:
            return "unlink";
        case FileStep::Kind::OpenFolder:
            return "open folder";
        case FileStep::Kind::SyncFolder:
            return "flush folder";
    }
    return "?";
}
