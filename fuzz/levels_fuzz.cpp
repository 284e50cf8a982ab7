// Feeds arbitrary bytes to the loaders of the level configurations: a match-3 level's start, a
// supertile kind, a colour-sort level, a catapult level, and the match-3 field's matcher, core
// and game generators and template set (against the five plain elements and the game's own
// supertile kinds). Any input must load or be refused with an asset error naming the file;
// anything else is a finding. The first byte picks the loader, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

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
#include "m3game/Match3GamefieldGenerator.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3game/SupertileElement.h"
#include "m3game/SupertileTemplates.h"

namespace {

namespace M3 = Tovrel::VantleM3;
namespace Game = Tovrel::VantleMatch3Game;

// The plain elements the match-3 data names, as templates of this run's world.
void AddElements(M3::Models::ElementTemplateRegistry& registry) {
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "element_" + std::to_string(i);
        engine::GameObject* go = engine::GameObject::CreateTemplate(name);
        go->AddComponent<M3::Models::GamefieldElement>()->elementType = i;
        registry.Register(name, go);
    }
}

// The inputs are read from a folder of their own, which also holds the game's supertile kinds
// (a template set names them).
void UseInputFolder() {
    static const bool ready = [] {
        std::error_code ignored;
        const std::filesystem::path kinds =
            std::filesystem::path(engine::AssetFolder::Located().assets) / "m3game" / "kinds";
        std::filesystem::create_directories(fuzz::Folder() + "/m3game", ignored);
        std::filesystem::copy(kinds, fuzz::Folder() + "/m3game/kinds",
                              std::filesystem::copy_options::recursive, ignored);
        engine::AssetFolder::SetOverride(fuzz::Folder());
        return true;
    }();
    (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    UseInputFolder();
    const std::string text = fuzz::Text(data + 1, size - 1);
    auto input = [&](const std::string& name) {
        fuzz::WriteInput(data + 1, size - 1, name);
        return name;
    };
    M3::Models::ElementTemplateRegistry registry;
    AddElements(registry);
    try {
        switch (data[0] % 8) {
            case 0:
                (void)Match3GamefieldStartConfig::Parse(text, "fuzz");
                break;
            case 1:
                (void)Game::SupertileElement::Parse(text, "fuzz");
                break;
            case 2:
                (void)WaterColorSortPuzzleConfig::FromFile(fuzz::Folder() + "/" +
                                                           input("level.json"));
                break;
            case 3:
                (void)CatapultLevelConfig::Load(input("catapult/level.json"));
                break;
            case 4:
                (void)M3::Matchers::CustomComboMatcher::Load(input("m3/matcher.json"), registry);
                break;
            case 5:
                (void)M3::Generators::SimpleGamefieldGenerator::Load(input("m3/generator.json"),
                                                                     registry);
                break;
            case 6:
                (void)Game::Match3GamefieldGenerator::Load(input("m3game/generator.json"),
                                                           registry);
                break;
            default:
                (void)Game::SupertileTemplates::Load(input("m3game/templates.json"), registry);
                break;
        }
    } catch (const engine::AssetError&) {
    }
    // Nothing of a run stays for the next: its templates, its log lines.
    engine::World::Reset();
    engine::Log::Clear();
    return 0;
}
