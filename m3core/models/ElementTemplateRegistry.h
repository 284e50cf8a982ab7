#pragma once
// Element templates by name, so that configuration assets can name the templates they use
// ("red", "line_h_3", ...). Scenes and tests fill it before loading the assets.

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "m3core/models/GamefieldElement.h"

namespace Tovrel::VantleM3::Models {

class ElementTemplateRegistry {
  public:
    /// Adds or replaces the template under `name`. The object should carry a GamefieldElement.
    void Register(const std::string& name, engine::GameObject* elementTemplate);
    void Remove(const std::string& name);
    void Clear() { templates_.clear(); }

    /// The template object, or nullptr when the name is unknown or its object was destroyed.
    engine::GameObject* Find(const std::string& name) const;
    /// The template's GamefieldElement, or nullptr (unknown name, destroyed, no such component).
    GamefieldElement* FindElement(const std::string& name) const;
    bool Contains(const std::string& name) const { return FindElement(name) != nullptr; }
    /// Registered names in alphabetical order, for messages.
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, engine::Ref<engine::GameObject>> templates_;
};

}  // namespace Tovrel::VantleM3::Models
