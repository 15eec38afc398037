#include "base/Strings.h"

#include "base/Codec1252.h"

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

TEST(Strings, ShownTextKeepsCharactersBeyond1252) {
    // A character beyond 1252 travels as "&#N;" and is no remnant; the edges show it.
    EXPECT_EQ(StripEntityRemnants("\xC9t\xE9 &#937; &bogus x&amp;y"), "\xC9t\xE9 &#937; xy");
    const struct {
        const char* shown;
        const char* utf8;
    } cases[] = {
        {"&#937;mega \xE9", "\xCE\xA9mega \xC3\xA9"},
        {"&#20013;&#128512;", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"&#65; &#233;", "&#65; &#233;"},               // 1252 holds these: not carried so
        {"&#55296; &#1114112;", "&#55296; &#1114112;"}, // a surrogate, beyond Unicode
        {"&#x3A9; &#937 &#;", "&#x3A9; &#937 &#;"},     // not the form shown text uses
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8FromShownText(c.shown), c.utf8) << c.shown;
}

// Lengths of shown text count a reference to a character beyond 1252 as one character,
// and a cut never falls inside one; other text counts its bytes.
TEST(Strings, ShownTextIsCutByCharacters) {
    // "&#321;" (Ł) at 2 to 7, "&#26085;" (日) at 9 to 16; "&#65;" and "&x;" are no such.
    const std::string text = "K &#321;a&#26085;&#65;&x;";
    struct Case {
        std::size_t n, prefix;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0}, {1, 1}, {2, 2}, {3, 8}, {4, 9}, {5, 17}, {6, 18}, {10, 22}, {99, 25}})
        EXPECT_EQ(ShownPrefixLength(text, c.n), c.prefix) << c.n;
    EXPECT_EQ(ShownPrefixLength("plain text", 4), 4u);
    EXPECT_EQ(ShownPrefixLength("", 4), 0u);

    for (std::size_t at = 0; at <= text.size() + 1; ++at) {
        const std::size_t want = at > 2 && at < 8    ? 2
                                 : at > 9 && at < 17 ? 9
                                                     : std::min(at, text.size());
        EXPECT_EQ(CutBeforeShownReference(text, at), want) << at;
        const std::size_t before = at == 8 ? 6 : at == 17 ? 8 : 0;
        EXPECT_EQ(ShownReferenceBefore(text, at), before) << at;
    }
    // The longest form, and one digit more than it holds.
    EXPECT_EQ(ShownReferenceBefore("x&#00001086;", 12), 11u);
    EXPECT_EQ(ShownReferenceBefore("x&#000001086;", 13), 0u);
    EXPECT_EQ(CutBeforeShownReference("x&#00001086;", 11), 1u);
}

} // namespace
} // namespace trovella
