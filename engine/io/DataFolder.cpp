#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/io/File.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "tovrel-tales";

std::optional<std::string>& Override() {
    static std::optional<std::string> value;
    return value;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string DataFolder::PlatformPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg + "/" + kAppFolder;
    }
    std::string home = Env("HOME");
    if (home.empty()) {
        home = ".";
    }
    return home + "/.local/share/" + kAppFolder;
}

std::string DataFolder::Location() {
    return Override() ? *Override() : PlatformPath();
}

std::string DataFolder::Path() {
    std::string path = Location();
    File::CreateFolders(path);
    return path;
}

void DataFolder::SetOverride(std::string path) {
    Override() = std::move(path);
}

void DataFolder::Reset() {
    Override().reset();
}

namespace {

// The descriptor that holds the lock, and the folder it locks.
struct HeldLock {
    int fd = -1;
    std::string folder;
};

HeldLock& Held() {
    static HeldLock held;
    return held;
}

}  // namespace

bool DataFolder::Lock(std::string& why) {
    why.clear();
#ifdef __EMSCRIPTEN__
    return true;
#else
    std::string folder;
    try {
        folder = Path();
    } catch (const std::exception& e) {
        // Saving will fail and say why; the game itself can still be played.
        why = std::string("cannot lock the data folder: ") + e.what();
        return true;
    }
    HeldLock& held = Held();
    if (held.fd >= 0) {
        if (held.folder == folder) {
            return true;
        }
        Unlock();
    }
    const std::string path = folder + "/" + kLockName;
    // The lock belongs to the open file, not to the process: a second open of it, even in
    // this process, is refused while the first holds it. The file itself stays: removing it
    // would let a third copy lock a new file while the second still holds the old one.
    // A lock needs no write access: when the file cannot be opened for writing (it is read-only
    // to this player, or something made it a folder) it is locked through a read-only open,
    // which every copy facing the same file falls back to alike. Going on without any lock
    // would let two copies save over each other, so the last resort is the folder itself.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        why = "cannot open " + path +
              " or its folder to lock the data folder: " + std::strerror(error);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            why = "another copy of the game is using the data folder " + folder;
            return false;
        }
        why = "cannot lock " + path + ": " + std::strerror(error) + "; going on without the lock";
        return true;
    }
    held.fd = fd;
    held.folder = folder;
    return true;
#endif
}

void DataFolder::Unlock() {
    HeldLock& held = Held();
    if (held.fd >= 0) {
        ::close(held.fd);
    }
    held.fd = -1;
    held.folder.clear();
}

}  // namespace engine
