#pragma once
// A rectangular window onto a flat row-major array, without copying. Array2DPart<const T>
// reads a const array; Array2DPart<T> also writes through.

#include <type_traits>
#include <utility>
#include <vector>

#include "m3core/Exceptions.h"

namespace Tovrel::VantleM3::Matchers::Utils {

template <class T>
class Array2DPart {
  public:
    using Value = std::remove_const_t<T>;
    using Array =
        std::conditional_t<std::is_const_v<T>, const std::vector<Value>, std::vector<Value>>;

    Array* array = nullptr;
    int arrayCols = 0;
    int arrayRows = 0;
    int startIndex = 0;
    int partCols = 0;
    int partRows = 0;

    /// Only zero sizes are rejected; negative sizes and the start index are taken as given.
    Array2DPart(Array* array_, int arrayCols_, int arrayRows_, int startIndex_, int partCols_,
                int partRows_)
        : array(array_),
          arrayCols(arrayCols_),
          arrayRows(arrayRows_),
          startIndex(startIndex_),
          partCols(partCols_),
          partRows(partRows_) {
        if (array == nullptr)
            throw ArgumentNullException("array");
        if (arrayCols == 0)
            throw ArgumentOutOfRangeException("arrayCols");
        if (arrayRows == 0)
            throw ArgumentOutOfRangeException("arrayRows");
        if (partCols == 0)
            throw ArgumentOutOfRangeException("partCols");
        if (partRows == 0)
            throw ArgumentOutOfRangeException("partRows");
    }

    int Width() const { return partCols; }
    int Height() const { return partRows; }

    /// (col, row) of window cell k within the window.
    std::pair<int, int> PartIndexToPartColRow(int k) const {
        if (k < 0 || k >= partCols * partRows)
            throw ArgumentOutOfRangeException();
        return {k % partCols, k / partCols};
    }
    int PartIndexToArrayIndex(int k) const {
        auto [col, row] = PartIndexToPartColRow(k);
        return startIndex + col + arrayCols * row;
    }

    /// The array's own bounds are checked too (std::out_of_range).
    Value GetValue(int k) const { return array->at(ToSize(PartIndexToArrayIndex(k))); }
    template <class U = T, class = std::enable_if_t<!std::is_const_v<U>>>
    void SetValue(int k, Value value) {
        array->at(ToSize(PartIndexToArrayIndex(k))) = std::move(value);
    }
    auto& operator[](int k) const { return array->at(ToSize(PartIndexToArrayIndex(k))); }

  private:
    // A negative index becomes huge and fails the array's bounds check like any other.
    static std::size_t ToSize(int i) { return static_cast<std::size_t>(static_cast<long long>(i)); }
};

}  // namespace Tovrel::VantleM3::Matchers::Utils
