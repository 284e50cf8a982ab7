/*
 * Holds the strings in a vector and tracks capacity and modification count as plain numbers beside
 * it. The vector's real allocation is separate, so capacity_ exists to be reported and saved. Add
 * is the one method that changes an existing list.
 */
#include "shell/save/StringList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// The largest array the standard runtime hands out; growth stops there.
constexpr std::int32_t kMaxArrayLength = 0x7FFFFFC7;
constexpr std::int32_t kDefaultCapacity = 4;

}  // namespace

StringList StringList::FromStored(std::vector<std::string> items, std::int32_t capacity,
                                  std::int32_t version) {
    // The negative test comes first, because the cast would turn -1 into a huge size that passes
    // the second one.
    if (capacity < 0 || static_cast<std::size_t>(capacity) < items.size()) {
        throw std::invalid_argument("StringList: capacity " + std::to_string(capacity) +
                                    " is below the count " + std::to_string(items.size()));
    }
    StringList list;
    list.items_ = std::move(items);
    list.capacity_ = capacity;
    list.version_ = version;
    return list;
}

void StringList::Add(std::string item) {
    if (items_.size() == static_cast<std::size_t>(capacity_)) {
        if (capacity_ == kMaxArrayLength) {
            throw std::length_error("StringList: too many items");
        }
        // Doubled in 64 bits, since 1073741824 times 2 no longer fits 32. A stored capacity of 3
        // grows to 6.
        const std::int64_t grown =
            capacity_ == 0 ? kDefaultCapacity : static_cast<std::int64_t>(capacity_) * 2;
        capacity_ = static_cast<std::int32_t>(std::min<std::int64_t>(grown, kMaxArrayLength));
    }
    items_.push_back(std::move(item));
    // Counting as unsigned avoids signed overflow: after 2147483647 comes -2147483648.
    version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u);
}

bool StringList::Contains(std::string_view item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

const std::string& StringList::At(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        throw std::out_of_range("StringList: index " + std::to_string(index) +
                                " outside a list of " + std::to_string(items_.size()));
    }
    return items_[static_cast<std::size_t>(index)];
}
