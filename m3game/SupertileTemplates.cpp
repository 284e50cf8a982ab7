/*
 * Reads a template file and makes one template object per entry, first the plain elements, then
 * the supertiles. Both passes go through one Reader, which carries the names and kind assets seen
 * so far from entry to entry. Each finished template goes into the registry, but only the
 * supertiles are also returned. The registration comes last for each entry, after its fields have
 * been set.
 */
#include "m3game/SupertileTemplates.h"

#include <map>
#include <memory>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "m3game/ElementWithBooster.h"
#include "m3game/SupertileElement.h"

namespace Tovrel::VantleMatch3Game {

namespace {

using VantleM3::Models::GamefieldElement;

// State for one Load call. It refers to the caller's file and registry, so it must not outlive
// them.
struct Reader {
    const engine::JsonFile& file;
    VantleM3::Models::ElementTemplateRegistry& registry;
    std::set<std::string> names;
    std::map<std::string, std::shared_ptr<SupertileElement>> kinds;

    std::string Name(const engine::Json& entry, const std::string& at) {
        const auto name = engine::JsonAs<std::string>(
            engine::RequireMember(entry, "name", file.name), at + ".name", file.name);
        if (name.empty()) {
            engine::ThrowFieldError(file.name, at + ".name", "empty template name");
        }
        // The set is shared by both lists, so a supertile cannot reuse the name of a plain element
        // either. The check covers this file only, not names registered earlier.
        if (!names.insert(name).second) {
            engine::ThrowFieldError(file.name, at + ".name",
                                    "repeated template name '" + name + "'");
        }
        return name;
    }

    std::shared_ptr<SupertileElement> Kind(const engine::Json& entry, const std::string& at) {
        const auto path = engine::JsonAs<std::string>(
            engine::RequireMember(entry, "kind", file.name), at + ".kind", file.name);
        // A reference into the map, so the assignment below fills the cache. Ten entries with the
        // same path load the asset once; two different paths to equal content give two
        // descriptors.
        auto& kind = kinds[path];
        if (!kind) {
            kind = SupertileElement::Load(path);
        }
        return kind;
    }
};

// A missing list counts as empty, so a file may hold just one of the two.
std::vector<engine::Json> Entries(const engine::JsonFile& file, const char* field) {
    return engine::OptionalField<std::vector<engine::Json>>(file.root, field, file.name, {});
}

}  // namespace

std::vector<GamefieldElement*> SupertileTemplates::Load(
    const std::string& assetPath, VantleM3::Models::ElementTemplateRegistry& registry) {
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    Reader reader{file, registry, {}, {}};

    const auto plain = Entries(file, "plain");
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::string at = "plain[" + std::to_string(i) + "]";
        const std::string name = reader.Name(plain[i], at);
        const int type =
            engine::JsonAs<int>(engine::RequireMember(plain[i], "elementType", file.name),
                                at + ".elementType", file.name);
        engine::GameObject* object = engine::GameObject::CreateTemplate(name);
        object->AddComponent<GamefieldElement>()->elementType = type;
        registry.Register(name, object);
    }

    std::vector<GamefieldElement*> supertiles;
    const auto special = Entries(file, "supertiles");
    for (std::size_t i = 0; i < special.size(); ++i) {
        const std::string at = "supertiles[" + std::to_string(i) + "]";
        const std::string name = reader.Name(special[i], at);
        auto kind = reader.Kind(special[i], at);
        const int type =
            engine::JsonAs<int>(engine::RequireMember(special[i], "elementType", file.name),
                                at + ".elementType", file.name);
        const int data = engine::OptionalField<int>(special[i], "data", file.name, 0);
        engine::GameObject* object = engine::GameObject::CreateTemplate(name);
        auto* element = object->AddComponent<ElementWithBooster>();
        element->elementType = type;
        // Only the local pointer is moved from; the Reader's map keeps its own for later entries
        // of this kind.
        element->booster = std::move(kind);
        element->SetData(data);
        registry.Register(name, object);
        supertiles.push_back(element);
    }
    return supertiles;
}

}  // namespace Tovrel::VantleMatch3Game
