// Feeds arbitrary bytes to the loaders of the level configurations: a match-3 level's start, a
// supertile, a colour-sort level and a catapult level. Any input must load or be refused with
// an asset error naming the file; anything else is a finding. The first byte picks the loader,
// the rest is the file.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "catapult/CatapultLevelConfig.h"
#include "colorsort/WaterColorSortPuzzleConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/AssetError.h"
#include "engine/io/AssetFolder.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3game/SupertileElement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    try {
        switch (data[0] % 4) {
            case 0:
                (void)Match3GamefieldStartConfig::Parse(text, "fuzz");
                break;
            case 1:
                (void)Tovrel::VantleMatch3Game::SupertileElement::Parse(text, "fuzz");
                break;
            case 2:
                (void)WaterColorSortPuzzleConfig::FromFile(
                    fuzz::WriteInput(data + 1, size - 1, "level.json"));
                break;
            default:
                engine::AssetFolder::SetOverride(fuzz::Folder());
                fuzz::WriteInput(data + 1, size - 1, "catapult/level.json");
                (void)CatapultLevelConfig::Load("catapult/level.json");
                break;
        }
    } catch (const engine::AssetError&) {
    }
    // The log keeps its lines: a run leaves none behind, or every run looks like a leak.
    engine::Log::Clear();
    return 0;
}
