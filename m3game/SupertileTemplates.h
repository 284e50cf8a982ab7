#pragma once
// The element templates of the match-3 levels as configuration data: the plain elements and
// every supertile (lines, cross and type supertile, the three complications), each made into
// a template object and registered by name, so that generators and matchers can name them.

#include <string>
#include <vector>

#include "m3core/models/ElementTemplateRegistry.h"
#include "m3core/models/GamefieldElement.h"

namespace Tovrel::VantleMatch3Game {

class SupertileTemplates {
  public:
    /// Loads a template set (JSON):
    ///   {"plain": [{"name": "element_1", "elementType": 1}, ...],
    ///    "supertiles": [{"name": "line_h_1", "kind": "m3game/kinds/horizontal_line.json",
    ///                    "elementType": 1, "data": 0}, ...]}
    /// "kind" is the path of a kind asset (SupertileElement); templates of one kind share it.
    /// Every template is registered in `registry` under its name. Returns the supertile
    /// templates in file order: the model's `supertiles` array. Errors name the file and the
    /// field (engine::AssetError); a repeated name is an error.
    static std::vector<VantleM3::Models::GamefieldElement*> Load(
        const std::string& assetPath, VantleM3::Models::ElementTemplateRegistry& registry);
};

}  // namespace Tovrel::VantleMatch3Game
