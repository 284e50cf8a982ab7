// Feeds arbitrary bytes to the loaders of the game's JSON files that hold texts: a language
// table, a dialog, a help page. Any input must load or be refused with an asset error naming
// the file; anything else (a crash, a sanitizer report, another exception) is a finding. The
// first byte picks the loader, the rest is the file.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "dialogs/DialogData.h"
#include "engine/core/Log.h"
#include "engine/io/AssetError.h"
#include "localization/Localization.h"
#include "shell/HelpPopupConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string path = fuzz::WriteInput(data + 1, size - 1, "table.json");
    try {
        switch (data[0] % 3) {
            case 0:
                (void)Localization::FromFile(path, fuzz::Folder());
                break;
            case 1:
                (void)DialogData::FromFile(path);
                break;
            default:
                (void)HelpPopupConfig::FromFile(path);
                break;
        }
    } catch (const engine::AssetError&) {
    }
    // The log keeps its lines: a run leaves none behind, or every run looks like a leak.
    engine::Log::Clear();
    return 0;
}
