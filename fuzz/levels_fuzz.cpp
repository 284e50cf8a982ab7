// Feeds arbitrary bytes to the loaders of the level configurations: a match-3 level's start, a
// supertile, a colour-sort level, a catapult level, and the match-3 field's matcher and
// generator (against the five plain elements). Any input must load or be refused with
// an asset error naming the file; anything else is a finding. The first byte picks the loader,
// the rest is the file.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "catapult/CatapultLevelConfig.h"
#include "colorsort/WaterColorSortPuzzleConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetError.h"
#include "engine/io/AssetFolder.h"
#include "m3core/generators/SimpleGamefieldGenerator.h"
#include "m3core/matchers/CustomComboMatcher.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3core/models/GamefieldElement.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3game/SupertileElement.h"

namespace {

namespace M3 = Tovrel::VantleM3;

// The plain elements the match-3 data names, as templates.
const M3::Models::ElementTemplateRegistry& Elements() {
    static M3::Models::ElementTemplateRegistry* registry = [] {
        auto* r = new M3::Models::ElementTemplateRegistry();
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "element_" + std::to_string(i);
            engine::GameObject* go = engine::GameObject::CreateTemplate(name);
            go->AddComponent<M3::Models::GamefieldElement>()->elementType = i;
            r->Register(name, go);
        }
        return r;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    try {
        switch (data[0] % 6) {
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
            case 3:
                engine::AssetFolder::SetOverride(fuzz::Folder());
                fuzz::WriteInput(data + 1, size - 1, "catapult/level.json");
                (void)CatapultLevelConfig::Load("catapult/level.json");
                break;
            case 4:
                engine::AssetFolder::SetOverride(fuzz::Folder());
                fuzz::WriteInput(data + 1, size - 1, "m3/matcher.json");
                (void)M3::Matchers::CustomComboMatcher::Load("m3/matcher.json", Elements());
                break;
            default:
                engine::AssetFolder::SetOverride(fuzz::Folder());
                fuzz::WriteInput(data + 1, size - 1, "m3/generator.json");
                (void)M3::Generators::SimpleGamefieldGenerator::Load("m3/generator.json",
                                                                     Elements());
                break;
        }
    } catch (const engine::AssetError&) {
    }
    // The log keeps its lines: a run leaves none behind, or every run looks like a leak.
    engine::Log::Clear();
    return 0;
}
