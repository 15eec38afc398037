#include "base/QuickSort.h"

#include "base/Letters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace trovella {
namespace {

using Texts = std::vector<std::string>;

// The sort as written down, step by step: recursion into both parts and the key made
// afresh at every comparison. The library sort must order equal keys exactly as this
// does.
std::string ModelKey(const std::string& s, std::int64_t startChar, bool ignoreCase) {
    std::string key = static_cast<std::size_t>(startChar) < s.size()
                          ? s.substr(static_cast<std::size_t>(startChar))
                          : std::string();
    return ignoreCase ? LowerCase(key) : key;
}

void ModelDescending(Texts& arr, std::int64_t low, std::int64_t high, std::int64_t startChar,
                     bool ignoreCase) {
    if (low >= high)
        return;
    const std::string pivot = ModelKey(arr[low + (high - low) / 2], startChar, ignoreCase);
    std::int64_t i = low, j = high;
    while (i <= j) {
        while (i < high && ModelKey(arr[i], startChar, ignoreCase) > pivot)
            ++i;
        while (j > low && ModelKey(arr[j], startChar, ignoreCase) < pivot)
            --j;
        if (i < j)
            std::swap(arr[i], arr[j]);
        if (i <= j) {
            ++i;
            --j;
        }
    }
    if (low < j)
        ModelDescending(arr, low, j, startChar, ignoreCase);
    if (i < high)
        ModelDescending(arr, i, high, startChar, ignoreCase);
}

TEST(QuickSort, SmallCases) {
    struct Case {
        Texts in;
        std::int64_t low, high, startChar;
        bool ignoreCase, ascending;
        Texts want;
    };
    const std::vector<Case> cases = {
        // Binary order: upper case before lower case.
        {{"b", "A", "a"}, 0, 2, 0, false, true, {"A", "a", "b"}},
        {{"b", "A", "a"}, 0, 2, 0, false, false, {"b", "a", "A"}},
        // Keys from the start character; a shorter text has the empty key.
        {{"xc", "ya", "zb", "w"}, 0, 3, 1, false, true, {"w", "ya", "zb", "xc"}},
        // Only the range moves.
        {{"d", "c", "b", "a"}, 1, 2, 0, false, true, {"d", "b", "c", "a"}},
        // A range reaching past the array is clipped; an empty range does nothing.
        {{"c", "a", "b"}, -5, 10, 0, false, true, {"a", "b", "c"}},
        {{"c", "a", "b"}, 0, -1, 0, false, true, {"c", "a", "b"}},
        {{"c", "a", "b"}, 2, 1, 0, false, true, {"c", "a", "b"}},
        // Accented capitals fold too: "éa" before "Éb" (in binary order "Éb" comes first).
        {{"\xC9"
          "b",
          "\xE9"
          "a"},
         0,
         1,
         0,
         true,
         true,
         {"\xE9"
          "a",
          "\xC9"
          "b"}},
    };
    for (const Case& c : cases) {
        Texts arr = c.in;
        if (c.ascending)
            SortAscending(arr, c.low, c.high, c.startChar, c.ignoreCase);
        else
            QuickSortDescending(arr, c.low, c.high, c.startChar, c.ignoreCase);
        EXPECT_EQ(arr, c.want) << "first entry " << c.in[0] << ", ascending " << c.ascending;
    }
}

TEST(QuickSort, IgnoringCaseKeepsBothFormsTogetherBeforeB) {
    Texts arr = {"b", "A", "a"};
    SortAscending(arr, 0, 2, 0, true);
    EXPECT_EQ(arr[2], "b");
    EXPECT_EQ((std::set<std::string>{arr[0], arr[1]}), (std::set<std::string>{"A", "a"}));
}

// Texts of letters from a small alphabet in both cases, so that keys repeat often
// once case is folded.
Texts RandomTexts(std::mt19937& rng, std::size_t count, std::size_t maxLen) {
    static const std::string alphabet = "aAbB\xE9\xC9z";
    std::uniform_int_distribution<std::size_t> len(0, maxLen);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    Texts out(count);
    for (auto& s : out)
        for (std::size_t n = len(rng); n > 0; --n)
            s += alphabet[pick(rng)];
    return out;
}

TEST(QuickSort, EqualKeysEndInTheOrderOfTheWrittenAlgorithm) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const Texts in = RandomTexts(rng, 1 + round % 60, 4);
        const auto last = static_cast<std::int64_t>(in.size()) - 1;
        for (std::int64_t startChar : {0, 1}) {
            for (bool ignoreCase : {false, true}) {
                Texts got = in, want = in;
                QuickSortDescending(got, 0, last, startChar, ignoreCase);
                ModelDescending(want, 0, last, startChar, ignoreCase);
                ASSERT_EQ(got, want) << "round " << round;
                got = in;
                SortAscending(got, 0, last, startChar, ignoreCase);
                std::reverse(want.begin(), want.end());
                ASSERT_EQ(got, want) << "round " << round;
            }
        }
    }
}

TEST(QuickSort, UniqueKeysSortLikeTheStandardSort) {
    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round) {
        // Unique keys after folding, so the order is fully determined.
        std::set<std::string> seen;
        Texts in;
        for (const std::string& s : RandomTexts(rng, 2000, 8))
            if (seen.insert(LowerCase(s)).second)
                in.push_back("#" + s);
        const auto last = static_cast<std::int64_t>(in.size()) - 1;
        const bool ignoreCase = round % 2 == 1;
        Texts got = in;
        SortAscending(got, 0, last, 1, ignoreCase);
        Texts want = in;
        std::sort(want.begin(), want.end(), [&](const std::string& a, const std::string& b) {
            return ignoreCase ? LowerCase(a) < LowerCase(b) : a < b;
        });
        ASSERT_EQ(got, want);
        QuickSortDescending(got, 0, last, 1, ignoreCase);
        std::reverse(want.begin(), want.end());
        ASSERT_EQ(got, want);
    }
}

TEST(QuickSort, BytesAboveAsciiSortAfterIt) {
    Texts arr = {"\xE9", "z", "\x80", "A"};
    SortAscending(arr, 0, 3);
    EXPECT_EQ(arr, (Texts{"A", "z", "\x80", "\xE9"}));
}

} // namespace
} // namespace trovella
