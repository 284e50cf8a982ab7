#pragma once
// The completed-scenes list. Besides its strings it keeps the two numbers the save file
// stores with the list: the capacity of its backing array and its modification counter.
// They follow the growth rule of the standard runtime's generic list: a new list holds an
// empty array (capacity 0), the first Add grows it to 4, every later growth doubles it, and
// every modification increments the counter (wrapping like a 32-bit signed integer). A list
// read back from a file keeps the numbers it was stored with.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StringList {
  public:
    using const_iterator = std::vector<std::string>::const_iterator;

    StringList() = default;

    /// A list as stored: `capacity` must be at least the number of items (else
    /// std::invalid_argument).
    static StringList FromStored(std::vector<std::string> items, std::int32_t capacity,
                                 std::int32_t version);

    void Add(std::string item);
    bool Contains(std::string_view item) const;
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& At(int index) const;  // std::out_of_range outside [0, Count)
    const std::string& operator[](int index) const { return At(index); }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Version() const { return version_; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<std::string>& Items() const { return items_; }

    friend bool operator==(const StringList& a, const StringList& b) {
        return a.items_ == b.items_;
    }

  private:
    std::vector<std::string> items_;
    std::int32_t capacity_ = 0;
    std::int32_t version_ = 0;
};
