#pragma once
// The game layer's generator: the core's uniform random choice among the plain element
// templates (whose types are numbered from 1), plus the templates of the two complications it
// makes on request, and a lookup of a plain template by its type.

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "m3core/generators/SimpleGamefieldGenerator.h"

namespace Tovrel::VantleM3::Models {
class ElementTemplateRegistry;
}

namespace Tovrel::VantleMatch3Game {

class Match3GamefieldGenerator : public VantleM3::Generators::SimpleGamefieldGenerator {
  public:
    /// The opaque blocker (an ElementWithBooster of kind OPAQUE_BLOCKER whose data is the
    /// number of hits it takes) and the below-destroy element.
    engine::Ref<VantleM3::Models::GamefieldElement> opaqueBlockerPrefab;
    engine::Ref<VantleM3::Models::GamefieldElement> belowDestroyPrefab;

    /// Number of plain templates.
    int Types() const { return static_cast<int>(elementsForGeneration.size()); }

    /// New instances of the complication templates ("Element prefab for generate is null."
    /// when the template is missing).
    VantleM3::Models::IGamefieldElement* GetNewOpaqueBlocker();
    VantleM3::Models::IGamefieldElement* GetNewBelowDestroy();

    /// The first plain template of that type, or nullptr.
    VantleM3::Models::GamefieldElement* GetElementPrefabByType(int type) const;

    /// Loads a generator asset (JSON): the core generator's "cols", "rows" and
    /// "elementsForGeneration", plus "opaqueBlockerPrefab" and "belowDestroyPrefab" (template
    /// names looked up in `templates`; null or absent leaves the template missing). Errors name
    /// the file and the field (engine::AssetError).
    static std::shared_ptr<Match3GamefieldGenerator> Load(
        const std::string& assetPath, const VantleM3::Models::ElementTemplateRegistry& templates);
};

}  // namespace Tovrel::VantleMatch3Game
