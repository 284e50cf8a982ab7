#pragma once
// The core generator: a uniform random choice among the configured element templates. Every
// element it makes is a new scene object (an instance of a template) that belongs to the
// caller; the generator keeps no record of it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "m3core/generators/IGamefieldGenerator.h"

namespace Tovrel::VantleM3::Models {
class ElementTemplateRegistry;
}

namespace Tovrel::VantleM3::Generators {

class SimpleGamefieldGenerator : public IGamefieldGenerator {
  public:
    /// Column and row count of the field.
    int cols = 0;
    int rows = 0;

    int Cols() const override;
    int Rows() const override;
    /// A random instance of one of the templates; the cell is only checked, never used.
    Models::IGamefieldElement* GenerateElement(int col, int row) override;
    Models::IGamefieldElement* GenerateElement(
        Models::GamefieldElement* elementToGenerate) override;

    /// Out-of-range error when (col, row) lies outside cols × rows.
    void ThrowIfOutOfBounds(int col, int row) const;

    /// The ordinary element kinds (templates carrying their type number).
    std::vector<Models::GamefieldElement*> ElementsForGeneration() const;
    void SetElementsForGeneration(const std::vector<Models::GamefieldElement*>& templates);

    /// Loads a generator asset (JSON): "cols", "rows" and "elementsForGeneration", an array of
    /// template names looked up in `templates`. `assetPath` is relative to the assets folder.
    /// Failures are engine::AssetError naming the file and the field.
    static std::shared_ptr<SimpleGamefieldGenerator> Load(
        const std::string& assetPath, const Models::ElementTemplateRegistry& templates);
    /// Fills `target` from an already parsed asset (also for derived generators' loaders).
    static void LoadInto(SimpleGamefieldGenerator& target, const std::string& assetPath,
                         const Models::ElementTemplateRegistry& templates);

  protected:
    // A template destroyed after it was configured counts as missing.
    std::vector<engine::Ref<Models::GamefieldElement>> elementsForGeneration;
};

}  // namespace Tovrel::VantleM3::Generators
