/*
 * These tests pin down how a StringList's capacity and version move with each Add, first from an
 * empty list and then from one restored with given numbers. They also cover the index bounds and
 * the stored numbers that are refused.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/save/StringList.h"

// The backing array grows as the runtime's generic list grows it, and every change counts.
TEST(StringList, CapacityAndVersionFollowTheRuntimeList) {
    StringList list;
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Version(), 0);
    // Capacity changes only when an add finds the array full: the first add gives 4, the fifth 8,
    // the ninth 16.
    const std::int32_t capacityAfter[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i) {
        list.Add("scene" + std::to_string(i));
        EXPECT_EQ(list.Capacity(), capacityAfter[i]) << "after " << i + 1 << " adds";
        EXPECT_EQ(list.Version(), i + 1);
    }
    EXPECT_EQ(list.Count(), 9);
    EXPECT_EQ(list[8], "scene8");
    EXPECT_TRUE(list.Contains("scene3"));
    EXPECT_FALSE(list.Contains("scene9"));
    EXPECT_THROW(list.At(9), std::out_of_range);
    EXPECT_THROW(list.At(-1), std::out_of_range);
}

TEST(StringList, AStoredListKeepsItsNumbersAndGrowsFromThem) {
    StringList list = StringList::FromStored({"a", "b"}, 2, 2147483647);
    EXPECT_EQ(list.Capacity(), 2);
    list.Add("c");
    EXPECT_EQ(list.Capacity(), 4) << "doubles from the stored capacity";
    EXPECT_EQ(list.Version(), -2147483647 - 1) << "the counter wraps like a 32-bit integer";
    // Two items cannot fit a capacity of 1, and a negative capacity is refused even with no items.
    EXPECT_THROW(StringList::FromStored({"a", "b"}, 1, 0), std::invalid_argument);
    EXPECT_THROW(StringList::FromStored({}, -1, 0), std::invalid_argument);
}
