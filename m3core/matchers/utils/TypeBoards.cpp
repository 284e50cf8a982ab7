/*
 * Turns a field of type numbers into row masks per type and answers from them where a cell and the
 * one at a given offset hold the same type. Build makes the masks, Change keeps them current cell
 * by cell, and Same caches one result per offset until the masks alter. When there are too many
 * types, the boards are emptied and need a new Build.
 */
#include "m3core/matchers/utils/TypeBoards.h"

#include <algorithm>

namespace Tovrel::VantleM3::Matchers::Utils {

void TypeBoards::Clear() {
    valid_ = false;
    sameCount_ = 0;
    types_.clear();
    masks_.clear();
    // Zero is a valid index, so -1 has to stand for unknown. The table itself starts out as zeros,
    // hence Build clears it before the first lookup.
    std::fill(std::begin(direct_), std::end(direct_), std::int8_t{-1});
}

int TypeBoards::IndexOf(TypeCell type, bool add) {
    const bool small = type >= 0 && type < kDirect;
    if (small && direct_[type] >= 0)
        return direct_[type];
    const auto found = std::find(types_.begin(), types_.end(), type);
    int k = static_cast<int>(found - types_.begin());
    if (found == types_.end()) {
        if (!add || types_.size() == static_cast<std::size_t>(kMaxTypes))
            return -1;
        // masks_ is type-major, so a new type's rows go at the end and the other indices stay as
        // they were. A type whose last cell goes keeps its index, with zero masks.
        types_.push_back(type);
        masks_.resize(masks_.size() + static_cast<std::size_t>(rows_), 0);
    }
    if (small)
        direct_[type] = static_cast<std::int8_t>(k);
    return k;
}

bool TypeBoards::Build(const TypeCell* cells, int cols, int rows, TypeCell empty) {
    Clear();
    cols_ = cols;
    rows_ = rows;
    if (cols <= 0 || rows <= 0 || cols > kMaxCols)
        return false;
    const auto rowCount = static_cast<std::size_t>(rows);
    occupied_.assign(rowCount, 0);
    for (int row = 0; row < rows; ++row) {
        const TypeCell* line = cells + static_cast<std::ptrdiff_t>(row) * cols;
        std::uint64_t occupied = 0;
        for (int col = 0; col < cols; ++col) {
            const TypeCell type = line[col];
            if (type == empty)
                continue;
            const int k = IndexOf(type, true);
            if (k < 0) {
                Clear();
                return false;
            }
            const std::uint64_t bit = std::uint64_t{1} << col;
            masks_[static_cast<std::size_t>(k) * rowCount + static_cast<std::size_t>(row)] |= bit;
            occupied |= bit;
        }
        occupied_[static_cast<std::size_t>(row)] = occupied;
    }
    valid_ = true;
    return true;
}

bool TypeBoards::Change(int col, int row, TypeCell from, TypeCell to, TypeCell empty) {
    if (!valid_ || from == to)
        return valid_;
    // Cached offsets were worked out from the old masks; dropping the count makes Same compute
    // them afresh.
    sameCount_ = 0;
    const std::uint64_t bit = std::uint64_t{1} << col;
    const auto rowCount = static_cast<std::size_t>(rows_);
    const auto r = static_cast<std::size_t>(row);
    if (from != empty) {
        const int k = IndexOf(from, false);
        if (k >= 0)
            masks_[static_cast<std::size_t>(k) * rowCount + r] &= ~bit;
        occupied_[r] &= ~bit;
    }
    if (to != empty) {
        const int k = IndexOf(to, true);
        if (k < 0) {
            Clear();
            return false;
        }
        masks_[static_cast<std::size_t>(k) * rowCount + r] |= bit;
        occupied_[r] |= bit;
    }
    return true;
}

const std::uint64_t* TypeBoards::Same(int dx, int dy) const {
    for (std::size_t i = 0; i < sameCount_; ++i) {
        if (same_[i].dx == dx && same_[i].dy == dy)
            return same_[i].masks.data();
    }
    if (sameCount_ == same_.size())
        same_.emplace_back();
    SameMasks& s = same_[sameCount_++];
    s.dx = dx;
    s.dy = dy;
    s.masks.assign(static_cast<std::size_t>(rows_), 0);
    const std::uint64_t onField = cols_ >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << cols_) - 1;
    for (int k = 0; k < TypeCount(); ++k) {
        const std::uint64_t* m = MasksOf(k);
        for (int r = 0; r + dy < rows_; ++r) {
            // With dx = 1 and dy = 0, a row mask 0111 shifts to 0011, and the AND leaves cells 0
            // and 1, whose right neighbour has the same type. The guards are there because
            // shifting a 64-bit value by 64 is undefined.
            const std::uint64_t other = m[r + dy];
            // Bit c of the shifted row is cell c + dx of the other row.
            const std::uint64_t shifted =
                dx >= 0 ? (dx >= 64 ? 0 : other >> dx) : (-dx >= 64 ? 0 : (other << -dx) & onField);
            s.masks[static_cast<std::size_t>(r)] |= m[r] & shifted;
        }
    }
    return s.masks.data();
}

}  // namespace Tovrel::VantleM3::Matchers::Utils
