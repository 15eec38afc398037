#include "base/TextArrays.h"

#include "base/NumberFormat.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

using Texts = std::vector<std::string>;

TEST(StrProc, BlankDuplicatesThenCompact) {
    Texts arr = {"x", "y", "X", "x"};
    BlankDuplicates(arr, true);
    EXPECT_EQ(arr, (Texts{"x", "y", "", ""}));
    EXPECT_EQ(CompactArray(arr), 1);
    EXPECT_EQ(arr.size(), 4u);
}

TEST(StrProc, ArrayRoutines) {
    struct Case {
        const char* name;
        Texts in;
        bool ignoreCase;
        std::int64_t low, high;
        bool shrink;
        std::int64_t wantLast;
        Texts want;
    };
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

TEST(StrProc, IndexOf) {
    const Texts arr = {"Alpha", "beta", "alpha", "x/Gamma"};
    EXPECT_EQ(IndexOfExact(arr, "alpha"), 2);
    EXPECT_EQ(IndexOfExact(arr, "Alpha", 1, -1), -1);
    EXPECT_EQ(IndexOfExact(arr, "gamma"), -1);
    EXPECT_EQ(IndexOfExact({}, "a"), -1);

    EXPECT_EQ(IndexOfIgnoreCase("ALPHA", arr, 0, 4), 0);
    EXPECT_EQ(IndexOfIgnoreCase("ALPHA", arr, 1, 3), 2);
    EXPECT_EQ(IndexOfIgnoreCase("gamma", arr, 0, 4, 2), 3);
    EXPECT_EQ(IndexOfIgnoreCase("alpha", arr, 0, 0), -1);
    EXPECT_EQ(IndexOfIgnoreCase("alpha", arr, 3, 100), -1);
    EXPECT_EQ(IndexOfIgnoreCase("alpha", arr, 2, 100), 2);
}

TEST(StrProc, FormatKB) {
    const std::string sep = ThousandsSeparator();
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0 KB"},    {1, "1 KB"},
        {1024, "1 KB"}, {1025, "2 KB"},
        {2048, "2 KB"}, {2000000, "1" + sep + "954 KB"},
        {-5, "0 KB"},   {1099511627776LL, "1" + sep + "073" + sep + "741" + sep + "824 KB"},
    };
    for (const auto& [bytes, want] : cases)
        EXPECT_EQ(FormatKB(bytes), want) << bytes;
}

TEST(StrProc, FormatSize) {
    const std::string sep = ThousandsSeparator();
    const std::string point = sep == "." ? "," : ".";
    struct Case {
        double bytes;
        int decimals;
        std::string want;
    };
    const std::vector<Case> cases = {
        {0, 1, "0 bytes"},
        {1, 1, "1 bytes"},
        {1023, 2, "1023 bytes"},
        {1024, 1, "1" + point + "0 KB"},
        {1536, 1, "1" + point + "5 KB"},
        {3145728, 1, "3" + point + "0 MB"},
        {1048575, 0, "1" + sep + "024 KB"},
        // 1.25 KB with one decimal: a tie, rounded away from zero.
        {1280, 1, "1" + point + "3 KB"},
        {1024 * 1.05, 2, "1" + point + "05 KB"},
        {2000.0 * 1048576, 3, "2" + sep + "000" + point + "000 MB"},
        {1048576.0 * 1048576, 0, "1" + sep + "048" + sep + "576 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSize(c.bytes, c.decimals), c.want) << c.bytes;
}

TEST(StrProc, StripEntityRemnants) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Fish &amp; Chips", "Fish Chips"}, {"a&b;c", "ac"},  {"AT&T rocks", "AT rocks"},
        {"tail &unfinished", "tail "},      {"a;b", "a;b"},   {"one   three", "one  three"},
        {"four    spaces", "four  spaces"}, {"&&x; y", " y"}, {"", ""},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(StripEntityRemnants(in), want) << in;
}

TEST(StrProc, IsWholeNumber) {
    struct Case {
        std::string text;
        bool allowSign, allowCommas, want;
    };
    const std::vector<Case> cases = {
        {"12", false, false, true},   {"  12 ", false, false, true}, {"12a", false, false, false},
        {"", false, false, false},    {"   ", false, false, false},  {"1,000", false, false, false},
        {"1,000", false, true, true}, {"-12", false, false, false},  {"-12", true, false, true},
        {"+-12", true, false, false}, {"+", true, false, true},      {"1 2", false, false, false},
        {"1.5", true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeNumber(c.text, c.allowSign, c.allowCommas), c.want)
            << "'" << c.text << "' sign " << c.allowSign << " commas " << c.allowCommas;
}

} // namespace
} // namespace trovella
