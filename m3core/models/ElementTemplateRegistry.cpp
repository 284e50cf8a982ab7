/*
 * Keeps the map through which configuration names become template objects; lookups answer nullptr
 * rather than throw, leaving the error to the caller.
 */
#include "m3core/models/ElementTemplateRegistry.h"

namespace Tovrel::VantleM3::Models {

void ElementTemplateRegistry::Register(const std::string& name,
                                       engine::GameObject* elementTemplate) {
    templates_[name] = elementTemplate;
}

void ElementTemplateRegistry::Remove(const std::string& name) {
    templates_.erase(name);
}

engine::GameObject* ElementTemplateRegistry::Find(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.Get();
}

GamefieldElement* ElementTemplateRegistry::FindElement(const std::string& name) const {
    engine::GameObject* go = Find(name);
    return go ? go->GetComponent<GamefieldElement>() : nullptr;
}

std::vector<std::string> ElementTemplateRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, ref] : templates_) {
        // An entry isn't dropped when its object is destroyed, so such names are skipped to list
        // just what Find can still return.
        if (ref)
            names.push_back(name);
    }
    return names;
}

}  // namespace Tovrel::VantleM3::Models
