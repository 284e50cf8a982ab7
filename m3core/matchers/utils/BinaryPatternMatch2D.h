#pragma once
// Weighted sums of patterns and windows. Cell k (row-major) weighs 2^(k+1), so a window whose
// accepted cells reproduce the pattern's sum holds the pattern. Sums use 32-bit wrap-around
// arithmetic; patterns of more than 30 cells are outside what the weights can tell apart.

#include <cstdint>
#include <vector>

#include "m3core/matchers/utils/Array2DPart.h"

namespace Tovrel::VantleM3::Matchers {
class CustomComboMatcher;
}

namespace Tovrel::VantleM3::Matchers::Utils {

class BinaryPatternMatch2D {
  public:
    /// Weight of cell k: 2^(k+1) modulo 2^32.
    static std::uint32_t Weight(int k) {
        return (k >= 0 && k + 1 < 32) ? (std::uint32_t{1} << (k + 1)) : 0u;
    }

    /// The pattern's own sum. A pattern shorter than width × height fails (std::out_of_range).
    static int CalcP(const CustomComboMatcher& matcher);

    /// The window's sum: over its cells k, (selector accepts cell k) × pattern[k] × weight(k).
    template <class T, class Selector>
    static int CalcP(const Array2DPart<T>& window, Selector&& selector,
                     const std::vector<int>& pattern) {
        std::uint32_t sum = 0;
        for (int row = 1; row <= window.Height(); ++row) {
            for (int col = 1; col <= window.Width(); ++col) {
                int k = (row - 1) * window.Width() + (col - 1);
                std::uint32_t s = selector(window.GetValue(k)) ? 1u : 0u;
                sum += s * static_cast<std::uint32_t>(pattern.at(static_cast<std::size_t>(k))) *
                       Weight(k);
            }
        }
        return static_cast<std::int32_t>(sum);
    }
};

}  // namespace Tovrel::VantleM3::Matchers::Utils
