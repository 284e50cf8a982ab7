// Feeds arbitrary bytes to the settings store as its file. Any input must give a store (the
// entries it holds, or an empty one with the file moved aside); anything else is a finding.
// What it holds must survive a write and a second load unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInput.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool folder = [] {
        engine::DataFolder::SetOverride(fuzz::Folder() + "/data");
        return true;
    }();
    (void)folder;
    std::error_code ignored;
    std::filesystem::remove_all(fuzz::Folder() + "/data", ignored);
    fuzz::WriteInput(data, size, "data/settings.json");
    engine::KeyValueStore::Unload();
    const char* keys[] = {"musicVolume", "soundVolume", "language", "", "x"};
    int before[5];
    bool had[5];
    for (int i = 0; i < 5; ++i) {
        had[i] = engine::KeyValueStore::HasKey(keys[i]);
        before[i] = engine::KeyValueStore::GetInt(keys[i], -7);
    }
    engine::KeyValueStore::Flush();
    engine::KeyValueStore::Unload();
    for (int i = 0; i < 5; ++i) {
        if (engine::KeyValueStore::HasKey(keys[i]) != had[i] ||
            engine::KeyValueStore::GetInt(keys[i], -7) != before[i])
            __builtin_trap();
    }
    // The log keeps its lines: a run leaves none behind, or every run looks like a leak.
    engine::Log::Clear();
    return 0;
}
