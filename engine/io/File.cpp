#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

FileError::FileError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace File {
namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Closes a descriptor once, whichever way the function is left.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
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
        return ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

void WriteFully(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(path, "write failed: " + ErrnoText(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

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
        throw FileError(path, "cannot create folder: " + ec.message());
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
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        throw FileError(path, "cannot open for reading: " + ErrnoText(errno));
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(path, "read failed: " + ErrnoText(errno));
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

void WriteText(const std::string& path, std::string_view bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        throw FileError(path, "cannot open for writing: " + ErrnoText(errno));
    }
    try {
        WriteFully(fd.get(), bytes, path);
    } catch (...) {
        fd.Close();
        throw;
    }
    if (const int error = fd.Close(); error != 0) {
        throw FileError(path, "close failed: " + ErrnoText(error));
    }
}

std::string TemporaryPathFor(const std::string& path) {
    return path + ".tmp";
}

void WriteAtomic(const std::string& path, std::string_view bytes) {
    const std::string temp = TemporaryPathFor(path);
    // A temporary file left by a save that was killed is stale: start from nothing.
    ::unlink(temp.c_str());
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        throw FileError(path, "cannot create temporary file " + temp + ": " + ErrnoText(errno));
    }
    try {
        WriteFully(fd.get(), bytes, path);
        if (::fsync(fd.get()) != 0) {
            throw FileError(path, "flush to disk failed: " + ErrnoText(errno));
        }
        if (const int error = fd.Close(); error != 0) {
            throw FileError(path, "close failed: " + ErrnoText(error));
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            throw FileError(path, "cannot replace with " + temp + ": " + ErrnoText(errno));
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // The rename is only durable once the folder's entry is on the disk. Some file systems
    // cannot flush a folder (EINVAL); the data itself is flushed already, so that is accepted.
    // Past this point the new content is in place, so a failure is reported without any
    // promise about the previous file.
    const std::string folder = FolderOf(path);
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        throw FileError(path, "written, but cannot open folder " + folder +
                                  " to flush it: " + ErrnoText(errno));
    }
    if (::fsync(dir.get()) != 0 && errno != EINVAL) {
        throw FileError(path,
                        "written, but flushing folder " + folder + " failed: " + ErrnoText(errno));
    }
}

std::string MoveAside(const std::string& path, std::string_view suffix) {
    const std::string base = path + std::string(suffix);
    std::string target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        target = base + "." + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        throw FileError(path, "cannot move aside to " + target + ": " + ErrnoText(errno));
    }
    return target;
}

std::ofstream CreateOrTruncate(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw FileError(path, "cannot open for writing: " + ErrnoText(errno));
    }
    return out;
}

std::ifstream OpenRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw FileError(path, "cannot open for reading: " + ErrnoText(errno));
    }
    return in;
}

}  // namespace File
}  // namespace engine
