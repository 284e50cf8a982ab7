/*
 * Makes elements from the generator's templates and loads those templates from an asset. Creation
 * goes through GenerateElement with a chosen template. Load lets the core part fill the shared
 * fields first and then reads the two complication templates from the same asset.
 */
#include "m3game/Match3GamefieldGenerator.h"

#include "engine/io/Json.h"
#include "m3core/models/ElementTemplateRegistry.h"

namespace Tovrel::VantleMatch3Game {

using VantleM3::Models::GamefieldElement;
using VantleM3::Models::IGamefieldElement;

IGamefieldElement* Match3GamefieldGenerator::GetNewOpaqueBlocker() {
    return GenerateElement(opaqueBlockerPrefab.Get());
}

IGamefieldElement* Match3GamefieldGenerator::GetNewBelowDestroy() {
    return GenerateElement(belowDestroyPrefab.Get());
}

GamefieldElement* Match3GamefieldGenerator::GetElementPrefabByType(int type) const {
    // The scan is linear and skips empty references, so a gap in the list does not stop the
    // search.
    for (const auto& ref : elementsForGeneration) {
        GamefieldElement* element = ref.Get();
        if (element != nullptr && element->elementType == type) {
            return element;
        }
    }
    return nullptr;
}

namespace {

engine::Ref<GamefieldElement> OptionalTemplate(
    const engine::JsonFile& file, const char* field,
    const VantleM3::Models::ElementTemplateRegistry& reg) {
    // An absent or empty name leaves the template unset and is no error; only a name the registry
    // does not know is reported.
    const std::string name = engine::OptionalField<std::string>(file.root, field, file.name, "");
    if (name.empty()) {
        return nullptr;
    }
    GamefieldElement* element = reg.FindElement(name);
    if (element == nullptr) {
        engine::ThrowFieldError(file.name, field, "no element template named '" + name + "'");
    }
    return element;
}

}  // namespace

std::shared_ptr<Match3GamefieldGenerator> Match3GamefieldGenerator::Load(
    const std::string& assetPath, const VantleM3::Models::ElementTemplateRegistry& templates) {
    auto generator = std::make_shared<Match3GamefieldGenerator>();
    LoadInto(*generator, assetPath, templates);
    // The asset is read again because LoadInto hands back no parsed file to take the two extra
    // fields from.
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    generator->opaqueBlockerPrefab = OptionalTemplate(file, "opaqueBlockerPrefab", templates);
    generator->belowDestroyPrefab = OptionalTemplate(file, "belowDestroyPrefab", templates);
    return generator;
}

}  // namespace Tovrel::VantleMatch3Game
