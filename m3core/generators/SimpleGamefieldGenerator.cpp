/*
 * A generated element comes from a bounds check, a random index into the configured templates, and
 * a call to the overload that instantiates the chosen one. Both overloads therefore end in the
 * same null check. The templates are held as references and resolved with Get() when they are
 * used.
 */
#include "m3core/generators/SimpleGamefieldGenerator.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "m3core/Exceptions.h"

namespace Tovrel::VantleM3::Generators {

int SimpleGamefieldGenerator::Cols() const {
    return cols;
}

int SimpleGamefieldGenerator::Rows() const {
    return rows;
}

void SimpleGamefieldGenerator::ThrowIfOutOfBounds(int col, int row) const {
    if (col < 0 || col >= cols || row < 0 || row >= rows)
        throw ArgumentOutOfRangeException();
}

Models::IGamefieldElement* SimpleGamefieldGenerator::GenerateElement(int col, int row) {
    ThrowIfOutOfBounds(col, row);
    // An empty list has to stop here, since the draw below would have no index to return.
    if (elementsForGeneration.empty()) {
        throw Exception(
            "Tried to generate gamefield elements without elements for generation "
            "preconfigured.");
    }
    // The index goes into the vector unchecked, so Range must exclude its upper bound.
    const int i = engine::Random::Range(0, static_cast<int>(elementsForGeneration.size()));
    return GenerateElement(elementsForGeneration[static_cast<std::size_t>(i)].Get());
}

Models::IGamefieldElement* SimpleGamefieldGenerator::GenerateElement(
    Models::GamefieldElement* elementToGenerate) {
    // A configured template that has since been destroyed ends up here.
    if (elementToGenerate == nullptr)
        throw Exception("Element prefab for generate is null.");
    return engine::Instantiate(elementToGenerate);
}

std::vector<Models::GamefieldElement*> SimpleGamefieldGenerator::ElementsForGeneration() const {
    std::vector<Models::GamefieldElement*> out;
    out.reserve(elementsForGeneration.size());
    for (const auto& ref : elementsForGeneration)
        out.push_back(ref.Get());
    return out;
}

void SimpleGamefieldGenerator::SetElementsForGeneration(
    const std::vector<Models::GamefieldElement*>& templates) {
    elementsForGeneration.assign(templates.begin(), templates.end());
}

}  // namespace Tovrel::VantleM3::Generators
