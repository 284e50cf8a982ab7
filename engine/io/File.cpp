#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

FileError::FileError(std::string path, std::string reason, int error)
    : std::runtime_error(path + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)),
      error_(error) {}

namespace File {

int FileSystem::Open(const std::string& path, int flags, int mode) {
    return ::open(path.c_str(), flags, mode);
}
ssize_t FileSystem::Read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}
ssize_t FileSystem::Write(int fd, const void* bytes, std::size_t size) {
    return ::write(fd, bytes, size);
}
int FileSystem::Sync(int fd) {
    return ::fsync(fd);
}
int FileSystem::Close(int fd) {
    return ::close(fd);
}
int FileSystem::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
int FileSystem::Unlink(const std::string& path) {
    return ::unlink(path.c_str());
}
int FileSystem::OpenFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
int FileSystem::SyncFolder(int fd) {
    return ::fsync(fd);
}

namespace {

FileSystem*& Installed() {
    static FileSystem* fs = nullptr;
    return fs;
}

std::function<void(const std::string&)>& CommitHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Closes a descriptor once, whichever way the function is left.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            System().Close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Returns 0 or the errno of a failed close (a late write error can show up here).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return System().Close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

void WriteFully(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = System().Write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            throw FileError(path, "write failed: " + ErrnoText(error), error);
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string ReadUpTo(const std::string& path, std::size_t limit) {
    Descriptor fd(System().Open(path, O_RDONLY | O_CLOEXEC, 0));
    if (!fd.valid()) {
        const int error = errno;
        throw FileError(path, "cannot open for reading: " + ErrnoText(error), error);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) > limit) {
        throw FileTooLarge(path, std::to_string(info.st_size) + " bytes, more than the " +
                                     std::to_string(limit) + " accepted");
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = System().Read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            throw FileError(path, "read failed: " + ErrnoText(error), error);
        }
        if (n == 0) {
            break;
        }
        // A file that grows while it is read (or that has no size) is held to the same limit.
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            throw FileTooLarge(path, "more than the " + std::to_string(limit) + " bytes accepted");
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

// The file name part of a path.
std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a temporary file that no other write uses, even in another copy of the program:
// the process id tells copies apart, the count tells this process's writes apart, and a name
// taken already (a file left by an earlier process of the same id) is skipped.
int CreateTemporary(const std::string& path, std::string& temp) {
    static unsigned long count = 0;
    const std::string prefix = TemporaryPrefixFor(path) + "-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temp = prefix + std::to_string(++count);
        const int fd = System().Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

FileSystem& System() {
    static FileSystem real;
    FileSystem* installed = Installed();
    return installed ? *installed : real;
}

FileSystem* UseSystem(FileSystem* fs) {
    FileSystem* previous = Installed();
    Installed() = fs;
    return previous;
}

void SetCommitHook(std::function<void(const std::string& path)> hook) {
    CommitHook() = std::move(hook);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void CreateFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        throw FileError(path, "cannot create folder: " + ec.message(), ec.value());
    }
    if (!std::filesystem::is_directory(path, ec)) {
        throw FileError(path, "not a folder");
    }
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string ReadAll(const std::string& path) {
    return ReadUpTo(path, std::string().max_size());
}

std::string ReadAll(const std::string& path, std::size_t limit) {
    return ReadUpTo(path, limit);
}

void WriteText(const std::string& path, std::string_view bytes) {
    Descriptor fd(System().Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        const int error = errno;
        throw FileError(path, "cannot open for writing: " + ErrnoText(error), error);
    }
    try {
        WriteFully(fd.get(), bytes, path);
    } catch (...) {
        fd.Close();
        throw;
    }
    if (const int error = fd.Close(); error != 0) {
        throw FileError(path, "close failed: " + ErrnoText(error), error);
    }
}

std::string TemporaryPrefixFor(const std::string& path) {
    return path + ".tmp";
}

std::vector<std::string> TemporariesOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(TemporaryPrefixFor(path));
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The bare prefix is the one fixed name earlier versions of the game used.
        if (name == prefix || name.rfind(prefix + "-", 0) == 0) {
            found.push_back(folder + "/" + name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

int RemoveTemporaries(const std::string& path) {
    int removed = 0;
    for (const std::string& temp : TemporariesOf(path)) {
        if (System().Unlink(temp) == 0) {
            ++removed;
        }
    }
    return removed;
}

void WriteAtomic(const std::string& path, std::string_view bytes) {
    std::string temp;
    Descriptor fd(CreateTemporary(path, temp));
    if (!fd.valid()) {
        const int error = errno;
        throw FileError(path, "cannot create temporary file " + temp + ": " + ErrnoText(error),
                        error);
    }
    try {
        WriteFully(fd.get(), bytes, path);
        // The data must be on the disk before the rename can be: otherwise a power cut can
        // leave the new name on an empty or partial file.
        if (System().Sync(fd.get()) != 0) {
            const int error = errno;
            throw FileError(path, "flush to disk failed: " + ErrnoText(error), error);
        }
        if (const int error = fd.Close(); error != 0) {
            throw FileError(path, "close failed: " + ErrnoText(error), error);
        }
        if (System().Rename(temp, path) != 0) {
            const int error = errno;
            throw FileError(path, "cannot replace with " + temp + ": " + ErrnoText(error), error);
        }
    } catch (...) {
        System().Unlink(temp);
        throw;
    }
    // The rename is only durable once the folder's entry is on the disk. Some file systems
    // cannot flush a folder (EINVAL); the data itself is flushed already, so that is accepted.
    // Past this point the new content is in place, so a failure is reported without any
    // promise about the previous file.
    const std::string folder = FolderOf(path);
    {
        Descriptor dir(System().OpenFolder(folder));
        if (!dir.valid()) {
            const int error = errno;
            throw FileError(
                path,
                "written, but cannot open folder " + folder + " to flush it: " + ErrnoText(error),
                error);
        }
        if (System().SyncFolder(dir.get()) != 0 && errno != EINVAL) {
            const int error = errno;
            throw FileError(
                path, "written, but flushing folder " + folder + " failed: " + ErrnoText(error),
                error);
        }
    }
    // Committed.
    if (const auto& hook = CommitHook()) {
        hook(path);
    }
}

std::string MoveAside(const std::string& path, std::string_view suffix) {
    const std::string base = path + std::string(suffix);
    std::string target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        target = base + "." + std::to_string(n);
    }
    if (System().Rename(path, target) != 0) {
        const int error = errno;
        throw FileError(path, "cannot move aside to " + target + ": " + ErrnoText(error), error);
    }
    return target;
}

}  // namespace File
}  // namespace engine
