#pragma once

#include <cstdint>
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

    /// The matchers a question "is there any match" has to ask, in list order: those no other
    /// one implies (a line of five holds a line of three; of two that imply each other, the
    /// earlier). Worked out again whenever the list, or a matcher's shape, P or exclusions,
    /// changed since the last call. Requires no null matcher.
    const std::vector<const CustomComboMatcher*>& MatchersForAnyMatch() const;

  private:
    struct Seen {
        const CustomComboMatcher* matcher;
        std::uint64_t shape;
        int P;
        std::vector<int> excluded;
    };
    mutable std::vector<Seen> seen_;
    mutable std::vector<const CustomComboMatcher*> needed_;
};

}  // namespace Tovrel::VantleM3::Matchers
