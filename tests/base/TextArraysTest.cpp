/*
 * Tests the routines that blank, compact and deduplicate text arrays and that look texts up in
 * them, each on small hand-made arrays. Most cases run through one table that checks both the
 * returned last index and the whole resulting array.
 */
#include "base/TextArrays.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

using Texts = std::vector<std::string>;

// Later copies equal to an earlier entry ignoring case are blanked, not removed. CompactArray then
// moves the kept texts forward and returns the index of the last one, here 1, while the array
// keeps all four entries.
TEST(TextArrays, BlankDuplicatesThenCompact) {
    Texts arr = {"x", "y", "X", "x"};
    BlankDuplicates(arr, true);
    EXPECT_EQ(arr, (Texts{"x", "y", "", ""}));
    EXPECT_EQ(CompactArray(arr), 1);
    EXPECT_EQ(arr.size(), 4u);
}

TEST(TextArrays, ArrayRoutines) {
    struct Case {
        const char* name;
        Texts in;
        bool ignoreCase;
        std::int64_t low, high;
        bool shrink;
        std::int64_t wantLast;
        Texts want;
    };
    // A low and high of -1 cover the whole array. Shrinking cuts the array to wantLast + 1
    // entries, so {"", "a", "", "b"} ends as {"a", "b"}. An all-blank or empty array returns -1
    // and is left as it was even when shrinking.
    const std::vector<Case> cases = {
        {"exact compare keeps other case",
         {"x", "X", "x"},
         false,
         -1,
         -1,
         false,
         1,
         {"x", "X", ""}},
        {"accented capitals fold",
         {"\xE9t\xE9", "\xC9T\xC9"},
         true,
         -1,
         -1,
         true,
         0,
         {"\xE9t\xE9"}},
        {"blanks in between",
         {"", "a", "", "b", "a", ""},
         false,
         -1,
         -1,
         false,
         1,
         {"a", "b", "", "", "", ""}},
        {"shrink drops the tail", {"", "a", "", "b"}, false, -1, -1, true, 1, {"a", "b"}},
        // Only the range is looked at: the "a" before it is no earlier duplicate.
        {"sub-range",
         {"a", "b", "a", "", "b", "z"},
         false,
         1,
         4,
         false,
         2,
         {"a", "b", "a", "", "", "z"}},
        {"shrink cuts after the range too", {"a", "", "b", "c"}, false, 0, 1, true, 0, {"a"}},
        {"all empty", {"", ""}, false, -1, -1, true, -1, {"", ""}},
        {"one entry", {"q"}, false, -1, -1, false, 0, {"q"}},
        {"empty array", {}, false, -1, -1, true, -1, {}},
        {"range outside the array", {"a", "a"}, false, 5, 9, false, -1, {"a", "a"}},
    };
    for (const Case& c : cases) {
        Texts arr = c.in;
        EXPECT_EQ(RemoveDuplicates(arr, c.ignoreCase, c.low, c.high, c.shrink), c.wantLast)
            << c.name;
        EXPECT_EQ(arr, c.want) << c.name;
    }
}

TEST(TextArrays, IndexOf) {
    const Texts arr = {"Alpha", "beta", "alpha", "x/Gamma"};
    EXPECT_EQ(IndexOfExact(arr, "alpha"), 2);
    // Searching from position 1 passes over the "Alpha" at position 0.
    EXPECT_EQ(IndexOfExact(arr, "Alpha", 1, -1), -1);
    EXPECT_EQ(IndexOfExact(arr, "gamma"), -1);
    EXPECT_EQ(IndexOfExact({}, "a"), -1);

    // The (0, 0) call finds nothing although entry 0 matches. A fifth argument of 2 compares
    // entries from their third byte, so "x/Gamma" matches "gamma".
    EXPECT_EQ(IndexOfIgnoreCase("ALPHA", arr, 0, 4), 0);
    EXPECT_EQ(IndexOfIgnoreCase("ALPHA", arr, 1, 3), 2);
    EXPECT_EQ(IndexOfIgnoreCase("gamma", arr, 0, 4, 2), 3);
    EXPECT_EQ(IndexOfIgnoreCase("alpha", arr, 0, 0), -1);
    EXPECT_EQ(IndexOfIgnoreCase("alpha", arr, 3, 100), -1);
    EXPECT_EQ(IndexOfIgnoreCase("alpha", arr, 2, 100), 2);
}

} // namespace
} // namespace trovella
