#pragma once
// The field as bit masks: one 64-bit mask per element type and row, bit c set when cell
// (c, row) holds that type. A pattern of ones then tests a whole row of windows at once instead
// of window by window: its cells all hold one type exactly when each pair along a tree joining
// them does, and "cell (c, r) holds what cell (c + dx, r + dy) holds" is itself a row of bits,
// made once per field and offset from the types' masks. That keeps a check round a few
// operations per row and matcher rather than per cell.

#include <cstdint>
#include <vector>

namespace Tovrel::VantleM3::Matchers::Utils {

class TypeBoards {
  public:
    using TypeCell = std::int64_t;
    /// Widest field the masks hold.
    static constexpr int kMaxCols = 64;
    /// More distinct types than this and the masks would cost more than the windows they
    /// replace.
    static constexpr int kMaxTypes = 32;

    /// Rebuilds the masks from one TypeCell per cell (`empty` marks an empty cell). False, and
    /// no masks, for a field wider than kMaxCols or with more than kMaxTypes distinct types.
    bool Build(const TypeCell* cells, int cols, int rows, TypeCell empty);
    /// Brings valid masks up to date with one cell's change from type `from` to type `to`
    /// (either may be the `empty` of the Build). False, and no masks, when `to` would be one
    /// type too many.
    bool Change(int col, int row, TypeCell from, TypeCell to, TypeCell empty);
    bool Valid() const { return valid_; }
    int Cols() const { return cols_; }
    int Rows() const { return rows_; }
    /// Distinct types on the field, in order of first appearance.
    int TypeCount() const { return static_cast<int>(types_.size()); }
    TypeCell TypeAt(int k) const { return types_[static_cast<std::size_t>(k)]; }
    /// The row masks of type k, Rows() of them.
    const std::uint64_t* MasksOf(int k) const {
        return masks_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(rows_);
    }
    /// Rows() masks: bit c of row r set when cell (c, r) holds an element.
    const std::uint64_t* Occupied() const { return occupied_.data(); }
    /// Rows() masks: bit c of row r set when cells (c, r) and (c + dx, r + dy) both lie on the
    /// field and hold the same type. Needs dy > 0, or dy == 0 and dx > 0. Made on first use
    /// after each Build.
    const std::uint64_t* Same(int dx, int dy) const;

  private:
    // Type numbers are mostly small: those find their masks through a table, others by search.
    static constexpr int kDirect = 64;
    std::int8_t direct_[kDirect] = {};
    int IndexOf(TypeCell type, bool add);
    void Clear();

    bool valid_ = false;
    int cols_ = 0;
    int rows_ = 0;
    std::vector<TypeCell> types_;
    std::vector<std::uint64_t> masks_;  // type-major, rows_ masks per type
    std::vector<std::uint64_t> occupied_;
    struct SameMasks {
        int dx = 0;
        int dy = 0;
        std::vector<std::uint64_t> masks;
    };
    // Entries past sameCount_ are kept only for their storage.
    mutable std::vector<SameMasks> same_;
    mutable std::size_t sameCount_ = 0;
};

}  // namespace Tovrel::VantleM3::Matchers::Utils
