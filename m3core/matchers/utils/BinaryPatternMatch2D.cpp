/*
 * Works out a pattern's own weighted sum, the target that a window's sum has to reproduce: a row 1
 * 0 1 gives 2 + 0 + 8 = 10.
 */
#include "m3core/matchers/utils/BinaryPatternMatch2D.h"

#include "m3core/matchers/CustomComboMatcher.h"

namespace Tovrel::VantleM3::Matchers::Utils {

int BinaryPatternMatch2D::CalcP(const CustomComboMatcher& matcher) {
    const std::vector<int>& pattern = matcher.Pattern();
    std::uint32_t sum = 0;
    for (int row = 1; row <= matcher.Height(); ++row) {
        for (int col = 1; col <= matcher.Width(); ++col) {
            const int k = (row - 1) * matcher.Width() + (col - 1);
            sum += static_cast<std::uint32_t>(pattern.at(static_cast<std::size_t>(k))) * Weight(k);
        }
    }
    // Unsigned until here, because signed overflow would be undefined.
    return static_cast<std::int32_t>(sum);
}

}  // namespace Tovrel::VantleM3::Matchers::Utils
