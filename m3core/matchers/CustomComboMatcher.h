#pragma once
// A match rule as data: a small rectangular pattern of cells. The search slides a window of the
// pattern's size over the field, takes the type in the window's major cell, and compares the
// weighted sum of the cells holding that type with the pattern's own sum P.
//
// Well-formed patterns (positive sizes, exactly width × height values, at most 30 cells, the
// major cell inside) are searched on a snapshot of the cells' type numbers with cell offsets
// worked out once per field width. Anything else takes the literal route through Array2DPart
// and BinaryPatternMatch2D, which fails exactly where such a pattern has to fail.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "m3core/matchers/IComboMatcher.h"
#include "m3core/matchers/utils/Array2DPart.h"
#include "m3core/matchers/utils/BinaryPatternMatch2D.h"
#include "m3core/matchers/utils/TypeBoards.h"
#include "m3core/models/GamefieldElement.h"

namespace Tovrel::VantleM3::Models {
class ElementTemplateRegistry;
}

namespace Tovrel::VantleM3::Matchers {

class CustomComboMatcher : public IComboMatcher {
  public:
    int Width() const { return width; }
    int Height() const { return height; }
    /// width × height values, row-major: 1 = cell of the combination, 0 = does not matter.
    const std::vector<int>& Pattern() const { return pattern; }
    int MajorCellIndex() const { return majorCellIndex; }
    /// The element a match of this pattern produces; nullptr for a plain match.
    Models::GamefieldElement* MatchResultElementPrefab() const {
        return matchResultElementPrefab.Get();
    }

    // Editor-side configuration. P is not recomputed by these: call OnEnable (as loading does).
    void SetWidth(int value);
    void SetHeight(int value);
    void SetPattern(std::vector<int> value);
    void SetMajorCellIndex(int value);
    void SetMatchResultElementPrefab(Models::GamefieldElement* value) {
        matchResultElementPrefab = value;
    }

    /// Element types for which this matcher never reports a match (empty: none excluded).
    std::vector<int> notMatchElementTypes;
    /// The pattern's own sum, set when the asset is loaded.
    int P = 0;
    /// Type of the major cell of the window being tested; keeps the last window's value.
    int majorElementType = 0;

    /// The asset was loaded: P = CalcP of this matcher.
    void OnEnable();

    /// Every qualifying window, top to bottom and left to right (nullptr = empty cell).
    std::vector<MatchElementsData> Match(
        const std::vector<Models::IGamefieldElement*>& gamefieldElements, int cols,
        int rows) override;
    /// The same over any element class derived from IGamefieldElement.
    template <class E>
    std::vector<MatchElementsData> Match(const std::vector<E*>& gamefieldElements, int cols,
                                         int rows);

    /// The selector of the window sum, for one cell's element (nullptr = empty cell).
    bool ElementTypeMatcher(const Models::IGamefieldElement* element) const;

    /// Loads a matcher asset (JSON): "width", "height", "pattern", "majorCellIndex", optional
    /// "notMatchElementTypes" and "matchResultElementPrefab" (a template name in `templates`;
    /// null or absent for a plain match), then computes P. `assetPath` is relative to the
    /// assets folder. Failures are engine::AssetError naming the file and the field.
    static std::shared_ptr<CustomComboMatcher> Load(
        const std::string& assetPath, const Models::ElementTemplateRegistry& templates);

    // --- Searches on a snapshot of type numbers, for the model's queries -------------------
    // A snapshot holds one TypeCell per field cell: the element's type, or kEmptyCell.
    using TypeCell = std::int64_t;
    static constexpr TypeCell kEmptyCell = std::numeric_limits<std::int64_t>::min();
    static TypeCell CellType(const Models::IGamefieldElement* e) {
        return e ? static_cast<TypeCell>(e->ElementGamefieldType()) : kEmptyCell;
    }
    /// Whether the pattern is well-formed, so that the snapshot searches below apply.
    bool IsWellFormed() const;
    /// Appends every match, exactly as Match reports them (requires IsWellFormed).
    void MatchOnTypes(const TypeCell* types, int cols, int rows,
                      std::vector<MatchElementsData>& out);
    /// Number of qualifying windows (requires IsWellFormed).
    int CountMatchesOnTypes(const TypeCell* types, int cols, int rows) const;
    /// MatchOnTypes and CountMatchesOnTypes with `boards` built from the same `types`: a
    /// pattern of ones tests a row of windows at a time; any other pattern, or boards that do
    /// not hold the field, go window by window. Same matches, same order, same
    /// majorElementType afterwards (requires IsWellFormed).
    void MatchOnBoards(const Utils::TypeBoards& boards, const TypeCell* types, int cols, int rows,
                       std::vector<MatchElementsData>& out);
    int CountMatchesOnBoards(const Utils::TypeBoards& boards, const TypeCell* types, int cols,
                             int rows) const;
    /// Number of distinct qualifying windows whose outcome depends on cell a or cell b.
    int CountMatchesThroughCells(const TypeCell* types, int cols, int rows, int a, int b) const;
    /// Whether a qualifying window depends on cell a or on cell b.
    bool AnyMatchThroughCells(const TypeCell* types, int cols, int rows, int a, int b) const;
    /// Whether every window this matcher accepts holds a window that `weaker` accepts (so a
    /// question "is there any match" need not ask this one when `weaker` is asked): both
    /// all-or-nothing patterns of zeros and ones, the cells of `weaker` marked 1 a shifted
    /// part of this one's with its major cell among them, and every type `weaker` excludes
    /// excluded here too.
    bool Implies(const CustomComboMatcher& weaker) const;
    /// Changes with every change of the pattern's shape (width, height, pattern, major cell);
    /// unique across matchers (0 only for the default shape), and copied with the shape.
    std::uint64_t ShapeVersion() const { return shapeVersion_; }

  private:
    int width = 1;
    int height = 1;
    std::vector<int> pattern{0};
    int majorCellIndex = 0;
    engine::Ref<Models::GamefieldElement> matchResultElementPrefab;

    template <class E>
    std::vector<MatchElementsData> MatchLiteral(const std::vector<E*>& gamefieldElements, int cols,
                                                int rows);

    // Offsets of the pattern's cells in a field `cols` wide; rebuilt when either changes.
    struct Layout {
        int cols = -1;
        int majorOffset = 0;
        bool zeroOne = false;                      // every value is 0 or 1
        std::uint32_t onesSum = 0;                 // the sum of a window holding the pattern
        std::vector<int> oneOffsets;               // cells marked 1, ascending k
        std::vector<int> termOffsets;              // cells with a non-zero value
        std::vector<std::uint32_t> termWeights;    // value × 2^(k+1), wrapping
        std::vector<std::pair<int, int>> depends;  // (col, row) of terms and the major cell
        std::vector<char> dependsMask;             // width × height
        // Pairs of cells that must hold the same type, a tree joining the ones and the major
        // cell: from (col, row) to (col + dx, row + dy), with dy > 0 or dy == 0 < dx.
        struct Pair {
            int col, row, dx, dy;
        };
        std::vector<Pair> pairs;
        int majorCol = 0;
        int majorRow = 0;
    };
    mutable Layout layout_;
    mutable bool layoutDirty_ = true;
    // Scratch of the row-wise search, kept so that a search allocates nothing.
    mutable std::vector<std::uint64_t> allowedScratch_;
    mutable std::vector<const std::uint64_t*> pairMasks_;
    std::uint64_t shapeVersion_ = 0;
    bool AllOrNothing() const;
    const Layout& LayoutFor(int cols) const;
    bool Excluded(int type) const;
    bool WindowMatches(const TypeCell* types, int topLeft, const Layout& layout) const;
    bool DependsOn(const Layout& layout, int cols, int topLeft, int cell) const;
    bool BoardsApply(const Layout& layout, const Utils::TypeBoards& boards, int cols,
                     int rows) const;
    template <class Visit>
    void ForEachBoardMatch(const Layout& layout, const Utils::TypeBoards& boards, int cols,
                           int rows, Visit&& visit) const;
    void KeepLastTestedMajorType(const TypeCell* types, int cols, int rows, const Layout& layout);
    template <class Visit>
    bool ForEachWindowThrough(int cols, int rows, int cell, const Layout& layout,
                              Visit&& visit) const;
};

template <class E>
std::vector<MatchElementsData> CustomComboMatcher::Match(const std::vector<E*>& gamefieldElements,
                                                         int cols, int rows) {
    static_assert(std::is_base_of_v<Models::IGamefieldElement, E>);
    if (!IsWellFormed() || cols <= 0 || rows <= 0 ||
        gamefieldElements.size() !=
            static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {
        return MatchLiteral(gamefieldElements, cols, rows);
    }
    std::vector<TypeCell> types(gamefieldElements.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        types[i] = CellType(gamefieldElements[i]);
    Utils::TypeBoards boards;
    boards.Build(types.data(), cols, rows, kEmptyCell);
    std::vector<MatchElementsData> out;
    MatchOnBoards(boards, types.data(), cols, rows, out);
    return out;
}

template <class E>
std::vector<MatchElementsData> CustomComboMatcher::MatchLiteral(
    const std::vector<E*>& gamefieldElements, int cols, int rows) {
    std::vector<MatchElementsData> result;
    if (rows < height)
        return result;
    for (int t = 0; t <= rows - height; ++t) {
        for (int l = 0; l <= cols - width; ++l) {
            Utils::Array2DPart<E* const> window(&gamefieldElements, cols, rows, t * cols + l, width,
                                                height);
            const Models::IGamefieldElement* major = window.GetValue(majorCellIndex);
            if (major == nullptr)
                continue;
            majorElementType = major->ElementGamefieldType();
            const int sum = Utils::BinaryPatternMatch2D::CalcP(
                window,
                [this](const Models::IGamefieldElement* e) { return ElementTypeMatcher(e); },
                pattern);
            if (sum != P)
                continue;
            std::vector<int> indices;
            for (int k = 0; k < static_cast<int>(pattern.size()); ++k) {
                if (pattern[static_cast<std::size_t>(k)] == 1) {
                    indices.push_back(window.PartIndexToArrayIndex(k));
                }
            }
            result.emplace_back(indices, MatchResultElementPrefab(),
                                window.PartIndexToArrayIndex(majorCellIndex), majorElementType);
        }
    }
    return result;
}

}  // namespace Tovrel::VantleM3::Matchers
