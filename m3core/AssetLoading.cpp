// The loaders of the match-3 configuration assets. They live together in this one file
// because it is the only one that needs the JSON parser.

#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "m3core/generators/SimpleGamefieldGenerator.h"
#include "m3core/matchers/CustomComboMatcher.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/ElementTemplateRegistry.h"

namespace Tovrel::VantleM3 {
namespace {

// Turns a template name from JSON into the registry's element. An unknown name is reported as an
// error on the given field, so callers need no null check of their own.
Models::GamefieldElement* RequireTemplate(const engine::Json& value, const std::string& field,
                                          const std::string& file,
                                          const Models::ElementTemplateRegistry& templates) {
    const auto name = engine::JsonAs<std::string>(value, field, file);
    Models::GamefieldElement* element = templates.FindElement(name);
    if (element == nullptr) {
        engine::ThrowFieldError(file, field, "no element template named '" + name + "'");
    }
    return element;
}

// Reads a required integer and rejects zero and negative values, so later size arithmetic can rely
// on at least 1.
int RequirePositive(const engine::Json& root, const char* field, const std::string& file) {
    const int value = engine::RequireField<int>(root, field, file);
    if (value <= 0) {
        engine::ThrowFieldError(
            file, field, "expected a positive integer (found " + std::to_string(value) + ")");
    }
    return value;
}

}  // namespace

namespace Matchers {

std::shared_ptr<CustomComboMatcher> CustomComboMatcher::Load(
    const std::string& assetPath, const Models::ElementTemplateRegistry& templates) {
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    const engine::Json& root = file.root;
    const std::string& name = file.name;

    auto matcher = std::make_shared<CustomComboMatcher>();
    const int w = RequirePositive(root, "width", name);
    const int h = RequirePositive(root, "height", name);
    // Cell k weighs 2^(k+1) in a signed 32-bit sum: more cells cannot be told apart.
    if (static_cast<long long>(w) * h > 30) {
        // The product is taken in long long so that huge sizes cannot overflow before the test. A
        // 5 × 6 pattern passes with exactly 30 cells: its weights 2 to 2^30 add up to 2^31 - 2,
        // which still fits the sum. Past this check, w * h is safe as a plain int.
        engine::ThrowFieldError(name, "height",
                                "a pattern has at most 30 cells (width × height is " +
                                    std::to_string(static_cast<long long>(w) * h) + ")");
    }
    auto cells = engine::RequireField<std::vector<int>>(root, "pattern", name);
    // The pattern is a flat list, so its length must equal the cell count: a 3 × 2 pattern needs
    // exactly 6 values.
    if (cells.size() != static_cast<std::size_t>(w * h)) {
        engine::ThrowFieldError(name, "pattern",
                                "expected width × height = " + std::to_string(w * h) +
                                    " values, found " + std::to_string(cells.size()));
    }
    const int major = engine::RequireField<int>(root, "majorCellIndex", name);
    // The index counts cells from 0 in that same flat list, so a 3 × 2 pattern accepts 0 to 5.
    if (major < 0 || major >= w * h) {
        engine::ThrowFieldError(name, "majorCellIndex",
                                "expected a cell of the pattern, 0 to " +
                                    std::to_string(w * h - 1) + " (found " + std::to_string(major) +
                                    ")");
    }
    matcher->SetWidth(w);
    matcher->SetHeight(h);
    matcher->SetPattern(std::move(cells));
    matcher->SetMajorCellIndex(major);
    // Optional: without the field the list is empty.
    matcher->notMatchElementTypes = engine::OptionalField<std::vector<int>>(
        root, "notMatchElementTypes", name, std::vector<int>{});
    // An absent field and an explicit null both mean no result element, and the setter is then not
    // called. Any other value must name a known template.
    const auto it = root.find("matchResultElementPrefab");
    if (it != root.end() && !it->is_null()) {
        matcher->SetMatchResultElementPrefab(
            RequireTemplate(*it, "matchResultElementPrefab", name, templates));
    }
    // Called by hand as the last step, once the size, pattern, major cell and optional fields are
    // all in place; keep new setters above it.
    matcher->OnEnable();
    return matcher;
}

// Loads the matchers in the order the file lists them. Each entry is itself an asset path, and a
// path listed twice gives two separate matcher objects. An error in one matcher file ends the
// whole load, so no partial list is returned.
std::shared_ptr<GamefieldMatchersList> GamefieldMatchersList::Load(
    const std::string& assetPath, const Models::ElementTemplateRegistry& templates) {
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    const auto paths =
        engine::RequireField<std::vector<std::string>>(file.root, "matchers", file.name);
    auto list = std::make_shared<GamefieldMatchersList>();
    for (const std::string& path : paths) {
        list->matchers.push_back(CustomComboMatcher::Load(path, templates));
    }
    return list;
}

}  // namespace Matchers

namespace Generators {

// Fills a generator that already exists, replacing its size and its elements; Load uses it on a
// fresh one.
void SimpleGamefieldGenerator::LoadInto(SimpleGamefieldGenerator& target,
                                        const std::string& assetPath,
                                        const Models::ElementTemplateRegistry& templates) {
    const engine::JsonFile file = engine::LoadJsonAsset(assetPath);
    const engine::Json& root = file.root;
    const std::string& name = file.name;
    target.cols = RequirePositive(root, "cols", name);
    target.rows = RequirePositive(root, "rows", name);
    const engine::Json& list = engine::RequireMember(root, "elementsForGeneration", name);
    if (!list.is_array()) {
        engine::ThrowFieldError(
            name, "elementsForGeneration",
            "expected an array of template names (found " + engine::DescribeJsonValue(list) + ")");
    }
    // Names are resolved into a local list first, so the target's elements are replaced only when
    // every name is known. Order and repeats are kept: a name listed twice gives two entries. An
    // empty array is accepted here and passes on an empty list.
    std::vector<Models::GamefieldElement*> elements;
    for (std::size_t i = 0; i < list.size(); ++i) {
        elements.push_back(RequireTemplate(
            list[i], "elementsForGeneration[" + std::to_string(i) + "]", name, templates));
    }
    target.SetElementsForGeneration(elements);
}

// For callers that have no generator yet; the file is read and checked by the same LoadInto.
std::shared_ptr<SimpleGamefieldGenerator> SimpleGamefieldGenerator::Load(
    const std::string& assetPath, const Models::ElementTemplateRegistry& templates) {
    auto generator = std::make_shared<SimpleGamefieldGenerator>();
    LoadInto(*generator, assetPath, templates);
    return generator;
}

}  // namespace Generators
}  // namespace Tovrel::VantleM3
