#include "m3core/matchers/CustomComboMatcher.h"

#include <algorithm>

namespace Tovrel::VantleM3::Matchers {

namespace {
// Versions are unique across all matchers, so a version names one shape: a matcher that takes
// another's shape by assignment, or a new matcher where a freed one lived, never looks unchanged
// to a cache keyed on (matcher, version).
std::uint64_t NextShapeVersion() {
    static std::uint64_t last = 0;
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

bool CustomComboMatcher::ElementTypeMatcher(const Models::IGamefieldElement* element) const {
    if (Excluded(majorElementType))
        return false;
    if (element == nullptr)
        return false;
    return element->ElementGamefieldType() == majorElementType;
}

bool CustomComboMatcher::IsWellFormed() const {
    if (width <= 0 || height <= 0 || width > 30 || height > 30)
        return false;
    const int cells = width * height;
    return cells <= 30 && pattern.size() == static_cast<std::size_t>(cells) &&
           majorCellIndex >= 0 && majorCellIndex < cells;
}

const CustomComboMatcher::Layout& CustomComboMatcher::LayoutFor(int cols) const {
    if (!layoutDirty_ && layout_.cols == cols)
        return layout_;
    Layout l;
    l.cols = cols;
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
        if (value != 0) {
            l.termOffsets.push_back(offset);
            l.termWeights.push_back(static_cast<std::uint32_t>(value) * weight);
        }
        if (value != 0 || k == majorCellIndex) {
            l.depends.emplace_back(k % width, k / width);
            l.dependsMask[static_cast<std::size_t>(k)] = 1;
        }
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
    if (layout.zeroOne && static_cast<std::uint32_t>(P) == layout.onesSum) {
        // The weights are distinct powers of two, so only the full set of cells marked 1
        // reproduces P.
        for (int offset : layout.oneOffsets) {
            if (types[topLeft + offset] != major)
                return false;
        }
        return true;
    }
    std::uint32_t sum = 0;
    for (std::size_t t = 0; t < layout.termOffsets.size(); ++t) {
        if (types[topLeft + layout.termOffsets[t]] == major)
            sum += layout.termWeights[t];
    }
    return static_cast<std::int32_t>(sum) == P;
}

void CustomComboMatcher::MatchOnTypes(const TypeCell* types, int cols, int rows,
                                      std::vector<MatchElementsData>& out) {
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
            majorElementType = static_cast<int>(major);
            if (!WindowMatches(types, topLeft, layout))
                continue;
            indices.clear();
            for (int offset : layout.oneOffsets)
                indices.push_back(topLeft + offset);
            out.emplace_back(indices, result, topLeft + layout.majorOffset, majorElementType);
        }
    }
}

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

bool CustomComboMatcher::DependsOn(const Layout& layout, int cols, int topLeft, int cell) const {
    const int dc = cell % cols - topLeft % cols;
    const int dr = cell / cols - topLeft / cols;
    if (dc < 0 || dc >= width || dr < 0 || dr >= height)
        return false;
    return layout.dependsMask[static_cast<std::size_t>(dc + dr * width)] != 0;
}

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
    auto matches = [&](int topLeft) { return WindowMatches(types, topLeft, layout); };
    return ForEachWindowThrough(cols, rows, a, layout, matches) ||
           ForEachWindowThrough(cols, rows, b, layout, matches);
}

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
    if (weaker.pattern[static_cast<std::size_t>(weaker.majorCellIndex)] != 1)
        return false;
    for (int type : weaker.notMatchElementTypes) {
        if (!Excluded(type))
            return false;
    }
    for (int dy = 0; dy + weaker.height <= height; ++dy) {
        for (int dx = 0; dx + weaker.width <= width; ++dx) {
            bool inside = true;
            for (int k = 0; k < static_cast<int>(weaker.pattern.size()) && inside; ++k) {
                if (weaker.pattern[static_cast<std::size_t>(k)] != 1)
                    continue;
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
