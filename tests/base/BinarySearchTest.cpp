/*
 * Checks BinarySearchStrings and BinarySearchBy against fixed tables and against std::lower_bound
 * on random sorted sets. On a hit the function returns true and sets pos to the index found. On a
 * miss it returns false and sets pos to -(insertion index + 1), so a miss is always negative, even
 * one that belongs at index 0. Only the first n elements are searched, n clipped to the range 0 to
 * size, and keys compare in plain byte order.
 */
#include "base/BinarySearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace trovella {
namespace {

TEST(BinarySearch, FindsOrGivesTheInsertPosition) {
    const std::vector<std::string> bdf = {"b", "d", "f"};
    struct Case {
        std::string key;
        std::vector<std::string> arr;
        std::int64_t n;
        bool found;
        std::int64_t pos;
    };
    // The misses encode the insertion index: "c" belongs between "b" and "d" at index 1, giving
    // -(1 + 1) = -2, and "g" goes after all three, giving -(3 + 1) = -4.
    const std::vector<Case> cases = {
        {"a", bdf, 3, false, -1},
        {"b", bdf, 3, true, 0},
        {"c", bdf, 3, false, -2},
        {"d", bdf, 3, true, 1},
        {"e", bdf, 3, false, -3},
        {"f", bdf, 3, true, 2},
        {"g", bdf, 3, false, -4},
        // Empty range, one element, and n beyond the array clipped to it.
        {"d", bdf, 0, false, -1},
        {"d", bdf, -3, false, -1},
        {"b", bdf, 1, true, 0},
        {"c", bdf, 1, false, -2},
        {"g", bdf, 99, false, -4},
        {"d", {}, 5, false, -1},
        // Only the first n elements count.
        {"f", bdf, 2, false, -3},
        // Binary order: "B" sorts before "a".
        {"B", {"a", "b"}, 2, false, -1},
    };
    for (const Case& c : cases) {
        // Seeded with a value no case expects, so each row proves that pos is written on a hit and
        // on a miss alike.
        std::int64_t pos = 12345;
        EXPECT_EQ(BinarySearchStrings(c.key, c.arr, c.n, pos), c.found) << c.key << " n=" << c.n;
        EXPECT_EQ(pos, c.pos) << c.key << " n=" << c.n;
    }
}

// The fifth argument makes comparison start at character 2, past the "9:" style prefixes. The
// array is sorted by "apple", "melon", "pear" only, so "kiwi" belongs at index 1 and pos becomes
// -2.
TEST(BinarySearch, KeysFromTheStartCharacter) {
    const std::vector<std::string> arr = {"9:apple", "1:melon", "5:pear"};
    std::int64_t pos = 0;
    EXPECT_TRUE(BinarySearchStrings("melon", arr, 3, pos, 2));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(BinarySearchStrings("kiwi", arr, 3, pos, 2));
    EXPECT_EQ(pos, -2);
}

TEST(BinarySearch, WorksOverRecordsThroughAKeyAccessor) {
    struct Entry {
        std::string word;
        int id;
    };
    const std::vector<Entry> entries = {{"ant", 3}, {"bee", 1}, {"cat", 2}};
    auto wordOf = [](const Entry& e) -> std::string_view { return e.word; };
    std::int64_t pos = 0;
    // ASSERT rather than EXPECT, because pos is used as an index on the next line and must be
    // valid.
    ASSERT_TRUE(BinarySearchBy("cat", entries, 3, pos, wordOf));
    EXPECT_EQ(entries[static_cast<std::size_t>(pos)].id, 2);
    // "bat" sorts after "ant" and before "bee", so its insertion index is 1 and pos is -2.
    EXPECT_FALSE(BinarySearchBy("bat", entries, 3, pos, wordOf));
    EXPECT_EQ(pos, -2);
}

TEST(BinarySearch, AgreesWithLowerBoundOnRandomUniqueKeys) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> letter('a', 'e');
    std::uniform_int_distribution<int> length(0, 5);
    for (int round = 0; round < 300; ++round) {
        std::set<std::string> unique;
        // round % 40 makes the first round search an empty array. Duplicates collapse in the set,
        // so arr may hold fewer than count strings, and the empty string can be one of them.
        const int count = round % 40;
        auto randomText = [&] {
            std::string s;
            for (int k = length(rng); k > 0; --k)
                s += static_cast<char>(letter(rng));
            return s;
        };
        for (int k = 0; k < count; ++k)
            unique.insert(randomText());
        const std::vector<std::string> arr(unique.begin(), unique.end());
        const auto n = static_cast<std::int64_t>(arr.size());
        for (int probe = 0; probe < 30; ++probe) {
            const std::string key = randomText();
            const auto it = std::lower_bound(arr.begin(), arr.end(), key);
            const auto index = static_cast<std::int64_t>(it - arr.begin());
            const bool present = it != arr.end() && *it == key;
            std::int64_t pos = 0;
            ASSERT_EQ(BinarySearchStrings(key, arr, n, pos), present) << key;
            // The expected pos is derived from lower_bound: its index on a hit, or -(index + 1) on
            // a miss.
            ASSERT_EQ(pos, present ? index : -(index + 1)) << key;
        }
    }
}

} // namespace
} // namespace trovella
