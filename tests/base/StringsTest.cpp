#include "base/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovella {
namespace {

TEST(Strings, ReplaceAll) {
    struct Case {
        std::string in, from, to, want;
    };
    const std::vector<Case> cases = {
        {"a<b>b</b>", "<b>", "", "ab</b>"},
        // Left to right without overlaps; the inserted text is not searched again, so a
        // replacement that holds what it replaces ends.
        {"aaa", "aa", "b", "ba"},
        {"x y", " ", "  ", "x  y"},
        {"99 files", "99", "1,234", "1,234 files"},
        {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
        {"no hit", "zz", "y", "no hit"},
        {"text", "", "x", "text"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        ReplaceAll(s, c.from, c.to);
        EXPECT_EQ(s, c.want) << c.in << " / " << c.from;
    }
}

TEST(Strings, TrimSpacesTakesOnlySpaces) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    // Tabs and line ends are part of the text.
    EXPECT_EQ(TrimSpaces(" \ta\r\n "), "\ta\r\n");
}

TEST(Strings, StripEntityRemnants) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Fish &amp; Chips", "Fish Chips"}, {"a&b;c", "ac"},  {"AT&T rocks", "AT rocks"},
        {"tail &unfinished", "tail "},      {"a;b", "a;b"},   {"one   three", "one  three"},
        {"four    spaces", "four  spaces"}, {"&&x; y", " y"}, {"", ""},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(StripEntityRemnants(in), want) << in;
}

} // namespace
} // namespace trovella
