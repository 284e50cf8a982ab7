#pragma once
// What the fuzz targets share: the input as text, and a folder of this process's own where an
// input is written for the loaders that read files (asset folder and data folder alike).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/File.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// A folder for this process alone, made once and removed when the process ends; in memory
/// where the system has a memory file system, so that the writers' flushes cost little.
inline const std::string& Folder() {
    // Never freed: the removal at exit runs after the static objects are gone.
    static const std::string* folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        auto* path = new std::string((base / "tovrel-fuzz-XXXXXX").string());
        if (::mkdtemp(path->data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return path;
    }();
    return *folder;
}

/// Writes the input as `name` (which may hold folders) in Folder(); its full path.
inline std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::string path = Folder() + "/" + name;
    engine::File::CreateFolders(engine::File::FolderOf(path));
    engine::File::WriteText(path, Text(data, size));
    return path;
}

}  // namespace fuzz
