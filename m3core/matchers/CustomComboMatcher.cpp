/*
 * Turns a pattern into tables of cell offsets for one field width and searches with them: window
 * by window, a row of windows at a time on bit boards, or just the windows through given cells.
 * The shape setters mark the tables stale and take a new version, and LayoutFor rebuilds them at
 * the next search. Even the const searches therefore write to shared members, namely the layout
 * and the scratch vectors. The setters leave P alone, so OnEnable has to run between a change of
 * shape and the next search.
 */
#include "m3core/matchers/CustomComboMatcher.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace Tovrel::VantleM3::Matchers {

namespace {
// Versions are unique across all matchers, so a version names one shape: a matcher that takes
// another's shape by assignment, or a new matcher where a freed one lived, never looks unchanged
// to a cache keyed on (matcher, version).
std::uint64_t NextShapeVersion() {
    static std::uint64_t last = 0;
    // The increment comes first, so the first version handed out is 1 and 0 stays reserved for a
    // shape never set.
    return ++last;
}
}  // namespace

void CustomComboMatcher::SetWidth(int value) {
    width = value;
    layoutDirty_ = true;
    shapeVersion_ = NextShapeVersion();
}

void CustomComboMatcher::SetHeight(int value) {
    height = value;
    layoutDirty_ = true;
    shapeVersion_ = NextShapeVersion();
}

void CustomComboMatcher::SetPattern(std::vector<int> value) {
    pattern = std::move(value);
    layoutDirty_ = true;
    shapeVersion_ = NextShapeVersion();
}

void CustomComboMatcher::SetMajorCellIndex(int value) {
    majorCellIndex = value;
    layoutDirty_ = true;
    shapeVersion_ = NextShapeVersion();
}

// Window sums are compared with P, so a P left over from an earlier shape would accept the wrong
// windows or none.
void CustomComboMatcher::OnEnable() {
    P = Utils::BinaryPatternMatch2D::CalcP(*this);
}

std::vector<MatchElementsData> CustomComboMatcher::Match(
    const std::vector<Models::IGamefieldElement*>& gamefieldElements, int cols, int rows) {
    return Match<Models::IGamefieldElement>(gamefieldElements, cols, rows);
}

bool CustomComboMatcher::Excluded(int type) const {
    return std::find(notMatchElementTypes.begin(), notMatchElementTypes.end(), type) !=
           notMatchElementTypes.end();
}

// Reads majorElementType, so the caller must store the type of the window's major cell there
// before testing the cells. An excluded major type rejects every cell, whatever it holds.
bool CustomComboMatcher::ElementTypeMatcher(const Models::IGamefieldElement* element) const {
    if (Excluded(majorElementType))
        return false;
    if (element == nullptr)
        return false;
    return element->ElementGamefieldType() == majorElementType;
}

bool CustomComboMatcher::IsWellFormed() const {
    // Each side is limited before the multiplication, so the product is at most 900 and cannot
    // overflow.
    if (width <= 0 || height <= 0 || width > 30 || height > 30)
        return false;
    const int cells = width * height;
    // With 30 cells the last weight is 2^30 and all weights add up to 2^31 - 2, which still fits
    // the signed P.
    return cells <= 30 && pattern.size() == static_cast<std::size_t>(cells) &&
           majorCellIndex >= 0 && majorCellIndex < cells;
}

// One layout is cached, for the last width asked for. The returned reference shows new contents
// after a call with another width or after a setter, so it should not be kept across either.
const CustomComboMatcher::Layout& CustomComboMatcher::LayoutFor(int cols) const {
    if (!layoutDirty_ && layout_.cols == cols)
        return layout_;
    Layout l;
    l.cols = cols;
    // In a pattern 3 wide, major index 4 is column 1 of row 1; in a field 8 wide its offset from
    // the window's top left is 1 + 1 * 8 = 9.
    l.majorOffset = majorCellIndex % width + (majorCellIndex / width) * cols;
    l.zeroOne = true;
    l.dependsMask.assign(pattern.size(), 0);
    for (int k = 0; k < static_cast<int>(pattern.size()); ++k) {
        const int value = pattern[static_cast<std::size_t>(k)];
        const int offset = k % width + (k / width) * cols;
        const std::uint32_t weight = Utils::BinaryPatternMatch2D::Weight(k);
        if (value != 0 && value != 1)
            l.zeroOne = false;
        if (value == 1) {
            l.oneOffsets.push_back(offset);
            l.onesSum += weight;
        }
        // A negative value wraps in the unsigned product, and the sum comes out right again once
        // WindowMatches casts it back to a signed number.
        if (value != 0) {
            l.termOffsets.push_back(offset);
            l.termWeights.push_back(static_cast<std::uint32_t>(value) * weight);
        }
        // The major cell counts even when its value is 0, because its type decides what the other
        // cells are compared with.
        if (value != 0 || k == majorCellIndex) {
            l.depends.emplace_back(k % width, k / width);
            l.dependsMask[static_cast<std::size_t>(k)] = 1;
        }
    }
    // The tree of equal pairs: each cell joins the nearest one already joined, so the shapes
    // of connected cells use only the two neighbour offsets.
    l.majorCol = majorCellIndex % width;
    l.majorRow = majorCellIndex / width;
    std::vector<std::pair<int, int>> joined{{l.majorCol, l.majorRow}};
    std::vector<std::pair<int, int>> left;
    for (int k = 0; k < static_cast<int>(pattern.size()); ++k) {
        // The major cell is the root of the tree and already joined, whether or not it is marked
        // 1.
        if (pattern[static_cast<std::size_t>(k)] == 1 && k != majorCellIndex)
            left.emplace_back(k % width, k / width);
    }
    // For a row of three ones with the major cell at column 0, column 1 joins column 0 first.
    // Column 2 is then 2 away from column 0 but 1 away from column 1, so it joins column 1, and
    // both pairs share the offset (1, 0).
    while (!left.empty()) {
        std::size_t bestLeft = 0;
        std::size_t bestJoined = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < left.size(); ++i) {
            for (std::size_t j = 0; j < joined.size(); ++j) {
                const int d = std::abs(left[i].first - joined[j].first) +
                              std::abs(left[i].second - joined[j].second);
                // The strict comparison keeps the first of equally near candidates, so the same
                // pattern gives the same tree each time.
                if (d < bestDistance) {
                    bestDistance = d;
                    bestLeft = i;
                    bestJoined = j;
                }
            }
        }
        auto a = joined[bestJoined];
        auto b = left[bestLeft];
        // Only the copies are swapped, to keep the offset pointing down or right. Joining (0, 1)
        // to (1, 1) is stored as column 0, row 1 with dx = 1.
        if (b.second < a.second || (b.second == a.second && b.first < a.first))
            std::swap(a, b);
        l.pairs.push_back({a.first, a.second, b.first - a.first, b.second - a.second});
        joined.push_back(left[bestLeft]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(bestLeft));
    }
    layout_ = std::move(l);
    layoutDirty_ = false;
    return layout_;
}

bool CustomComboMatcher::WindowMatches(const TypeCell* types, int topLeft,
                                       const Layout& layout) const {
    const TypeCell major = types[topLeft + layout.majorOffset];
    if (major == kEmptyCell)
        return false;
    // An excluded type makes the selector reject every cell: the window's sum is 0.
    if (!notMatchElementTypes.empty() && Excluded(static_cast<int>(major)))
        return P == 0;
    // A pattern without ones has P = 0 here and an empty loop, so it accepts every window whose
    // major cell is occupied by a type that is not excluded.
    if (layout.zeroOne && static_cast<std::uint32_t>(P) == layout.onesSum) {
        // The weights are distinct powers of two, so only the full set of cells marked 1
        // reproduces P.
        for (int offset : layout.oneOffsets) {
            if (types[topLeft + offset] != major)
                return false;
        }
        return true;
    }
    // Pattern {1, 2} has term weights 1 * 2 and 2 * 4, so a window with both cells of the major
    // type sums to 10. Unsigned arithmetic makes any overflow wrap in a defined way.
    std::uint32_t sum = 0;
    for (std::size_t t = 0; t < layout.termOffsets.size(); ++t) {
        if (types[topLeft + layout.termOffsets[t]] == major)
            sum += layout.termWeights[t];
    }
    return static_cast<std::int32_t>(sum) == P;
}

void CustomComboMatcher::MatchOnTypes(const TypeCell* types, int cols, int rows,
                                      std::vector<MatchElementsData>& out) {
    // A field smaller than the pattern has no window, and majorElementType keeps its earlier
    // value.
    if (rows < height || cols < width)
        return;
    const Layout& layout = LayoutFor(cols);
    Models::IGamefieldElement* result = MatchResultElementPrefab();
    std::vector<int> indices;
    for (int t = 0; t <= rows - height; ++t) {
        for (int l = 0; l <= cols - width; ++l) {
            const int topLeft = t * cols + l;
            const TypeCell major = types[topLeft + layout.majorOffset];
            if (major == kEmptyCell)
                continue;
            // Stored before the test, so windows that fail also leave their type behind;
            // KeepLastTestedMajorType reproduces this for the board search.
            majorElementType = static_cast<int>(major);
            if (!WindowMatches(types, topLeft, layout))
                continue;
            indices.clear();
            // The offsets ascend, so the indices do too. A major cell marked 0 is reported as the
            // major index but is not among these cells.
            for (int offset : layout.oneOffsets)
                indices.push_back(topLeft + offset);
            out.emplace_back(indices, result, topLeft + layout.majorOffset, majorElementType);
        }
    }
}

// Unlike MatchOnTypes this leaves majorElementType untouched, so counting does not disturb the
// result of an earlier search.
int CustomComboMatcher::CountMatchesOnTypes(const TypeCell* types, int cols, int rows) const {
    if (rows < height || cols < width)
        return 0;
    const Layout& layout = LayoutFor(cols);
    int count = 0;
    for (int t = 0; t <= rows - height; ++t) {
        for (int l = 0; l <= cols - width; ++l) {
            if (WindowMatches(types, t * cols + l, layout))
                ++count;
        }
    }
    return count;
}

bool CustomComboMatcher::BoardsApply(const Layout& layout, const Utils::TypeBoards& boards,
                                     int cols, int rows) const {
    // With every value 0 or 1 and P the sum of the ones, a window matches exactly when its
    // ones and its major cell all hold one type that is not excluded.
    return boards.Valid() && boards.Cols() == cols && boards.Rows() == rows && layout.zeroOne &&
           !layout.oneOffsets.empty() && static_cast<std::uint32_t>(P) == layout.onesSum;
}

template <class Visit>
void CustomComboMatcher::ForEachBoardMatch(const Layout& layout, const Utils::TypeBoards& boards,
                                           int cols, int rows, Visit&& visit) const {
    const int lefts = cols - width + 1;
    // Bit l stands for the window whose left column is l. A field 9 wide and a pattern 3 wide give
    // 7 windows and the mask 127. Shifting by 64 would be undefined, hence the separate case. The
    // callers have already ruled out a pattern wider than the field.
    const std::uint64_t windows = lefts >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lefts) - 1;
    // The major cell must hold an element of a type that is not excluded; the pairs then
    // carry its type to the other cells.
    const std::uint64_t* allowed = boards.Occupied();
    if (!notMatchElementTypes.empty()) {
        // The row masks of all types still permitted are merged, so an excluded type's cells stay
        // 0 just as empty cells do.
        allowedScratch_.assign(static_cast<std::size_t>(rows), 0);
        for (int k = 0; k < boards.TypeCount(); ++k) {
            if (Excluded(static_cast<int>(boards.TypeAt(k))))
                continue;
            const std::uint64_t* masks = boards.MasksOf(k);
            for (int r = 0; r < rows; ++r)
                allowedScratch_[static_cast<std::size_t>(r)] |= masks[r];
        }
        allowed = allowedScratch_.data();
    }
    pairMasks_.clear();
    for (const auto& pair : layout.pairs)
        pairMasks_.push_back(boards.Same(pair.dx, pair.dy));
    const std::size_t pairCount = layout.pairs.size();
    for (int t = 0; t <= rows - height; ++t) {
        // The shift moves the major cell's column onto the window's bit. With major column 1 and
        // allowed cells in columns 1 and 4, binary 10010 becomes 1001, leaving windows 0 and 3.
        std::uint64_t found = windows & (allowed[t + layout.majorRow] >> layout.majorCol);
        // Each pair removes the windows whose two cells differ. Since the pairs form a tree from
        // the major cell, a window that survives them all has one type throughout. The row is
        // abandoned once no window is left.
        for (std::size_t i = 0; i < pairCount && found != 0; ++i) {
            const auto& pair = layout.pairs[i];
            found &= pairMasks_[i][t + pair.row] >> pair.col;
        }
        // The lowest bit is visited first and then cleared, which gives matches from left to
        // right: 1001 visits window 0, becomes 1000, and visits window 3.
        for (; found != 0; found &= found - 1)
            visit(t * cols + std::countr_zero(found));
    }
}

// Searching backwards lets the first occupied major cell settle the answer. If there is none, the
// old value stays, as in MatchOnTypes.
void CustomComboMatcher::KeepLastTestedMajorType(const TypeCell* types, int cols, int rows,
                                                 const Layout& layout) {
    // The window search leaves the type of the last window whose major cell held an element.
    for (int t = rows - height; t >= 0; --t) {
        for (int l = cols - width; l >= 0; --l) {
            const TypeCell major = types[t * cols + l + layout.majorOffset];
            if (major != kEmptyCell) {
                majorElementType = static_cast<int>(major);
                return;
            }
        }
    }
}

void CustomComboMatcher::MatchOnBoards(const Utils::TypeBoards& boards, const TypeCell* types,
                                       int cols, int rows, std::vector<MatchElementsData>& out) {
    if (rows < height || cols < width)
        return;
    const Layout& layout = LayoutFor(cols);
    if (!BoardsApply(layout, boards, cols, rows)) {
        MatchOnTypes(types, cols, rows, out);
        return;
    }
    Models::IGamefieldElement* result = MatchResultElementPrefab();
    std::vector<int> indices;
    ForEachBoardMatch(layout, boards, cols, rows, [&](int topLeft) {
        indices.clear();
        for (int offset : layout.oneOffsets)
            indices.push_back(topLeft + offset);
        // The boards yield only positions, so the type is read from the snapshot. The cell cannot
        // be empty, because the search starts from allowed major cells.
        const int major = topLeft + layout.majorOffset;
        out.emplace_back(indices, result, major, static_cast<int>(types[major]));
    });
    KeepLastTestedMajorType(types, cols, rows, layout);
}

int CustomComboMatcher::CountMatchesOnBoards(const Utils::TypeBoards& boards, const TypeCell* types,
                                             int cols, int rows) const {
    if (rows < height || cols < width)
        return 0;
    const Layout& layout = LayoutFor(cols);
    if (!BoardsApply(layout, boards, cols, rows))
        return CountMatchesOnTypes(types, cols, rows);
    int count = 0;
    ForEachBoardMatch(layout, boards, cols, rows, [&](int) { ++count; });
    return count;
}

bool CustomComboMatcher::DependsOn(const Layout& layout, int cols, int topLeft, int cell) const {
    // Columns and rows are compared separately because indices run on across row ends. In a field
    // 8 wide, cell 8 follows cell 7 but lies in column 0, outside a window starting at column 6.
    const int dc = cell % cols - topLeft % cols;
    const int dr = cell / cols - topLeft / cols;
    if (dc < 0 || dc >= width || dr < 0 || dr >= height)
        return false;
    return layout.dependsMask[static_cast<std::size_t>(dc + dr * width)] != 0;
}

// Places each pattern cell that matters on the given cell in turn, so no window is visited twice
// for one cell. In a field 8 wide, cell 10 is column 2, row 1; pattern cell (1, 0) put there gives
// top left 9. A visitor returning true ends the walk.
template <class Visit>
bool CustomComboMatcher::ForEachWindowThrough(int cols, int rows, int cell, const Layout& layout,
                                              Visit&& visit) const {
    const int col = cell % cols;
    const int row = cell / cols;
    for (const auto& [dc, dr] : layout.depends) {
        const int l = col - dc;
        const int t = row - dr;
        if (l < 0 || t < 0 || l > cols - width || t > rows - height)
            continue;
        if (visit(t * cols + l))
            return true;
    }
    return false;
}

int CustomComboMatcher::CountMatchesThroughCells(const TypeCell* types, int cols, int rows, int a,
                                                 int b) const {
    if (rows < height || cols < width)
        return 0;
    const Layout& layout = LayoutFor(cols);
    int count = 0;
    ForEachWindowThrough(cols, rows, a, layout, [&](int topLeft) {
        if (WindowMatches(types, topLeft, layout))
            ++count;
        return false;
    });
    // When a and b are the same cell, this pass adds nothing.
    ForEachWindowThrough(cols, rows, b, layout, [&](int topLeft) {
        // A window through both cells was counted with a.
        if (!DependsOn(layout, cols, topLeft, a) && WindowMatches(types, topLeft, layout)) {
            ++count;
        }
        return false;
    });
    return count;
}

bool CustomComboMatcher::AnyMatchThroughCells(const TypeCell* types, int cols, int rows, int a,
                                              int b) const {
    if (rows < height || cols < width)
        return false;
    const Layout& layout = LayoutFor(cols);
    // The first match ends the search. A window through both cells may be tested twice, which does
    // not matter for a yes or no answer.
    auto matches = [&](int topLeft) { return WindowMatches(types, topLeft, layout); };
    return ForEachWindowThrough(cols, rows, a, layout, matches) ||
           ForEachWindowThrough(cols, rows, b, layout, matches);
}

// Works from the pattern itself instead of LayoutFor, so it needs no field width and leaves the
// cached layout as it is. A P that does not fit the pattern gives false, and Implies then claims
// nothing.
bool CustomComboMatcher::AllOrNothing() const {
    if (!IsWellFormed())
        return false;
    std::uint32_t ones = 0;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != 0 && pattern[k] != 1)
            return false;
        if (pattern[k] == 1)
            ones += Utils::BinaryPatternMatch2D::Weight(static_cast<int>(k));
    }
    return static_cast<std::uint32_t>(P) == ones;
}

bool CustomComboMatcher::Implies(const CustomComboMatcher& weaker) const {
    if (!AllOrNothing() || !weaker.AllOrNothing())
        return false;
    // If the major cell of the weaker pattern were marked 0, its type would come from a cell that
    // this pattern may not constrain.
    if (weaker.pattern[static_cast<std::size_t>(weaker.majorCellIndex)] != 1)
        return false;
    for (int type : weaker.notMatchElementTypes) {
        if (!Excluded(type))
            return false;
    }
    // Tries every shift that keeps the weaker pattern inside this one; a weaker pattern larger in
    // either direction has none. A row of five ones implies a row of three at the first shift.
    for (int dy = 0; dy + weaker.height <= height; ++dy) {
        for (int dx = 0; dx + weaker.width <= width; ++dx) {
            bool inside = true;
            for (int k = 0; k < static_cast<int>(weaker.pattern.size()) && inside; ++k) {
                if (weaker.pattern[static_cast<std::size_t>(k)] != 1)
                    continue;
                // With this pattern 4 wide, the weaker one 3 wide and a shift of (1, 1), k = 2
                // lands on (0 + 1) * 4 + 2 + 1 = 7.
                const int cell = (k / weaker.width + dy) * width + k % weaker.width + dx;
                inside = pattern[static_cast<std::size_t>(cell)] == 1;
            }
            if (inside)
                return true;
        }
    }
    return false;
}

}  // namespace Tovrel::VantleM3::Matchers
