// Feeds arbitrary bytes to the save-file decoder: the generic graph reader and the record
// built from it. Any input must give a record or a SaveError; anything else (a crash, a
// sanitizer report, another exception, a hang, memory far beyond the input) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/save/BinarySaveSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const SaveData record = BinarySaveSystem::Decode(bytes, "fuzz");
        // A decoded record must survive a second trip unchanged.
        const SaveData again = BinarySaveSystem::Decode(BinarySaveSystem::Encode(record), "again");
        if (again.Money != record.Money || again.LanguageIndex != record.LanguageIndex ||
            again.SavingScenes->Items() != record.SavingScenes->Items() ||
            again.SavingScenes->Capacity() != record.SavingScenes->Capacity() ||
            again.SavingScenes->Version() != record.SavingScenes->Version()) {
            __builtin_trap();
        }
    } catch (const SaveError&) {
    }
    return 0;
}
