#include "m3core/matchers/utils/TypeBoards.h"

#include <algorithm>

namespace Tovrel::VantleM3::Matchers::Utils {

bool TypeBoards::Build(const TypeCell* cells, int cols, int rows, TypeCell empty) {
    valid_ = false;
    sameCount_ = 0;
    types_.clear();
    masks_.clear();
    cols_ = cols;
    rows_ = rows;
    if (cols <= 0 || rows <= 0 || cols > kMaxCols)
        return false;
    const auto rowCount = static_cast<std::size_t>(rows);
    occupied_.assign(rowCount, 0);
    // Type numbers are mostly small: those find their masks through a table, others by search.
    constexpr int kDirect = 64;
    std::int8_t direct[kDirect];
    std::fill(std::begin(direct), std::end(direct), std::int8_t{-1});
    for (int row = 0; row < rows; ++row) {
        const TypeCell* line = cells + static_cast<std::ptrdiff_t>(row) * cols;
        std::uint64_t occupied = 0;
        for (int col = 0; col < cols; ++col) {
            const TypeCell type = line[col];
            if (type == empty)
                continue;
            int k = type >= 0 && type < kDirect ? direct[type] : -1;
            if (k < 0) {
                const auto found = std::find(types_.begin(), types_.end(), type);
                k = static_cast<int>(found - types_.begin());
                if (found == types_.end()) {
                    if (types_.size() == static_cast<std::size_t>(kMaxTypes)) {
                        types_.clear();
                        masks_.clear();
                        return false;
                    }
                    types_.push_back(type);
                    masks_.resize(masks_.size() + rowCount, 0);
                }
                if (type >= 0 && type < kDirect)
                    direct[type] = static_cast<std::int8_t>(k);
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
