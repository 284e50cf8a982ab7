#pragma once

#include <memory>
#include <string>
#include <vector>

#include "m3core/matchers/CustomComboMatcher.h"

namespace Tovrel::VantleM3::Models {
class ElementTemplateRegistry;
}

namespace Tovrel::VantleM3::Matchers {

/// The match rules of a level, in priority order: each matcher searches the field as left by
/// the processing of all matches of the matchers before it.
class GamefieldMatchersList {
  public:
    std::vector<std::shared_ptr<CustomComboMatcher>> matchers;

    /// Loads a list asset (JSON): "matchers", an array of matcher asset paths (relative to the
    /// assets folder) in priority order. Failures are engine::AssetError naming the file (the
    /// list's or the matcher's) and the field.
    static std::shared_ptr<GamefieldMatchersList> Load(
        const std::string& assetPath, const Models::ElementTemplateRegistry& templates);
};

}  // namespace Tovrel::VantleM3::Matchers
