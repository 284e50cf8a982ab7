/*
 * Reduces the matchers to those needed to tell whether any match exists, and caches the result.
 * Each call compares a stored record of every matcher with its present state, and a difference in
 * order, shape, P or exclusions rebuilds the list. The returned reference is to that cache, so a
 * later rebuild changes its contents.
 */
#include "m3core/matchers/GamefieldMatchersList.h"

namespace Tovrel::VantleM3::Matchers {

const std::vector<const CustomComboMatcher*>& GamefieldMatchersList::MatchersForAnyMatch() const {
    bool same = seen_.size() == matchers.size();
    for (std::size_t i = 0; same && i < matchers.size(); ++i) {
        const auto& s = seen_[i];
        const auto& m = *matchers[i];
        same = s.matcher == &m && s.shape == m.ShapeVersion() && s.P == m.P &&
               s.excluded == m.notMatchElementTypes;
    }
    if (same)
        return needed_;
    seen_.clear();
    needed_.clear();
    for (const auto& m : matchers)
        seen_.push_back({m.get(), m->ShapeVersion(), m->P, m->notMatchElementTypes});
    for (std::size_t i = 0; i < matchers.size(); ++i) {
        bool implied = false;
        // For two equal matchers 0 and 1, only 1 is dropped, because j < i holds just there.
        for (std::size_t j = 0; j < matchers.size() && !implied; ++j) {
            if (j == i || !matchers[i]->Implies(*matchers[j]))
                continue;
            // Of two matchers that imply each other, the earlier one is kept.
            implied = !matchers[j]->Implies(*matchers[i]) || j < i;
        }
        if (!implied)
            needed_.push_back(matchers[i].get());
    }
    return needed_;
}

}  // namespace Tovrel::VantleM3::Matchers
