/*
 * Tests the Windows-1252 letter helpers: the parallel case tables, case folding, accent removal
 * and umlaut transliteration. It also covers word-character tests, word length with its semicolon
 * flag, searches for characters in a set, character removal and runs of one character. W turns
 * UTF-8 literals into 1252 bytes so the tables stay readable, and failure messages convert back
 * with Utf8From1252 for printing.
 */
#include "base/Letters.h"
#include "base/Codec1252.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovella {
namespace {

// Test texts are written in UTF-8 and converted to the engine's Windows-1252.
std::string W(const std::string& utf8) {
    return Utf8To1252(utf8);
}

// The two tables are parallel: position i of one holds the case partner of position i of the
// other, so each letter folds to its partner both ways.
TEST(Letters, TablesPairUpperAndLowerByPosition) {
    for (std::size_t i = 0; i < kUpperCaseLetters.size(); ++i) {
        std::string up(1, kUpperCaseLetters[i]), low(1, kLowerCaseLetters[i]);
        EXPECT_EQ(LowerCase(up), low) << i;
        EXPECT_EQ(UpperCase(low), up) << i;
    }
    // kAllLetters is expected to be the 60 upper-case letters followed by the lower-case ones.
    EXPECT_EQ(kAllLetters.substr(0, 60), kUpperCaseLetters);
    EXPECT_EQ(kAllLetters.substr(60), kLowerCaseLetters);
    for (char c : kLowerCaseLetters)
        EXPECT_TRUE(IsLowerCaseLetter(c)) << Utf8From1252(std::string(1, c));
    // Upper-case letters, the multiplication and division signs, the micro sign, digits and space
    // are all expected not to count as lower case.
    for (char c : W("AZŠŒŽŸÀÞ×÷µ1 "))
        EXPECT_FALSE(IsLowerCaseLetter(c)) << Utf8From1252(std::string(1, c));
    EXPECT_EQ(W("ŒÄÆÖÜäæöüß"), kUmlautLetters);
}

TEST(Letters, CaseFolding) {
    struct Case {
        std::string in, lower, upper;
    };
    // ß has no upper-case partner and stays in UpperCase, while ÿ upper-cases to Ÿ. The row with
    // an embedded NUL shows that strings are handled by length, so bytes after the NUL are still
    // folded.
    const std::vector<Case> cases = {
        {"Hello, World 1999", "hello, world 1999", "HELLO, WORLD 1999"},
        // Every case pair of Windows-1252, beside accented letters or not.
        {W("ÄŽ"), W("äž"), W("ÄŽ")},
        {W("äž"), W("äž"), W("ÄŽ")},
        {W("Žž"), W("žž"), W("ŽŽ")},
        {W("ŠšŽž"), W("ššžž"), W("ŠŠŽŽ")},
        {W("ŒœŸÿ"), W("œœÿÿ"), W("ŒŒŸŸ")},
        {W("Straße"), W("straße"), W("STRAßE")},
        {W("ß"), W("ß"), W("ß")},
        {W("µ×÷ªº"), W("µ×÷ªº"), W("µ×÷ªº")},
        {W("ÀÞàþ"), W("àþàþ"), W("ÀÞÀÞ")},
        {"", "", ""},
        {std::string("a\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowerCase(c.in), c.lower) << Utf8From1252(c.in);
        EXPECT_EQ(UpperCase(c.in), c.upper) << Utf8From1252(c.in);
        std::string inPlace = c.in;
        // The in-place form must agree with LowerCase for every row.
        LowerCaseInPlace(inPlace);
        EXPECT_EQ(inPlace, c.lower);
    }
}

TEST(Letters, AccentsAndUmlauts) {
    struct Case {
        std::string in, noAccents, umlauts, ascii;
        bool hasNoAccented;
    };
    // RemoveAccents strips marks but leaves Œ, ß, Æ, Þ and ð. TransliterateUmlauts spells out ü,
    // Æ, ß and upper-case Œ but leaves œ and ø. FoldToAscii applies both. HasNoAccentedLetters is
    // true in exactly the rows where RemoveAccents returns its input unchanged.
    const std::vector<Case> cases = {
        {W("Crème brûlée"), "Creme brulee", W("Crème brûlée"), "Creme brulee", false},
        {W("Œuvre"), W("Œuvre"), "Oeuvre", "Oeuvre", true},
        {W("Straße"), W("Straße"), "Strasse", "Strasse", true},
        {W("Müller Ærø"), W("Muller Æro"), W("Mueller Aerø"), "Mueller Aero", false},
        {W("ŠŸšÿ"), "SYsy", W("ŠŸšÿ"), "SYsy", false},
        {W("Žofie žena"), "Zofie zena", W("Žofie žena"), "Zofie zena", false},
        {W("CŒUR cœur"), W("CŒUR cœur"), W("COeUR cœur"), W("COeUR cœur"), true},
        {W("Þorð"), W("Þorð"), W("Þorð"), W("Þorð"), true},
        {"plain", "plain", "plain", "plain", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveAccents(c.in), c.noAccents) << Utf8From1252(c.in);
        EXPECT_EQ(TransliterateUmlauts(c.in), c.umlauts) << Utf8From1252(c.in);
        EXPECT_EQ(FoldToAscii(c.in), c.ascii) << Utf8From1252(c.in);
        EXPECT_EQ(HasNoAccentedLetters(c.in), c.hasNoAccented) << Utf8From1252(c.in);
    }
}

TEST(Letters, IsWordCharOverEveryByte) {
    for (int k = 0; k < 256; ++k) {
        char c = static_cast<char>(k);
        // Letters are ASCII A–Z and a–z, 192–255 except 215 and 247, and seven single bytes listed
        // from 0x8A to 0x9F.
        bool letter = (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || (k >= 192 && k <= 214) ||
                      (k >= 216 && k <= 246) || k >= 248 || k == 0x8A || k == 0x8C || k == 0x8E ||
                      k == 0x9A || k == 0x9C || k == 0x9E || k == 0x9F;
        bool digit = k >= '0' && k <= '9';
        EXPECT_EQ(IsWordChar(c, false, ""), letter) << k;
        EXPECT_EQ(IsLetterChar(c), letter) << k;
        // Digits count only when the second argument is true.
        EXPECT_EQ(IsWordChar(c, true, ""), letter || digit) << k;
    }
    EXPECT_FALSE(IsWordChar('_', false, ""));
    // The extra string adds its characters to the word characters.
    EXPECT_TRUE(IsWordChar('_', false, "_-"));
    // Extra characters only widen the ASCII range.
    EXPECT_FALSE(IsWordChar('\xB5', true, "\xB5"));
    EXPECT_FALSE(IsWordChar('\0', false, ""));
}

TEST(Letters, WordLength) {
    struct Case {
        std::string s;
        std::size_t p;
        bool digits;
        std::string extra;
        std::size_t want;
        bool semicolon;
    };
    // WordLength counts word characters from p, capped at the end of the text, and sets the flag
    // to whether a ';' follows the word directly. In "x2y;" without digits the word ends at '2',
    // so the length is 1 and the flag is false. In the 1252 text "éa×b" the sign ends the word
    // after 2 bytes.
    const std::vector<Case> cases = {
        {"abc;d", 0, false, "", 3, true},    {"abc", 0, false, "", 3, false},
        {"x2y;", 0, false, "", 1, false},    {"x2y;", 0, true, "", 3, true},
        {"a_b c", 0, false, "_", 3, false},  {"abc", 1, false, "", 2, false},
        {"abc", 3, false, "", 0, false},     {"abc", 99, false, "", 0, false},
        {";", 0, false, "", 0, true},        {"", 0, false, "", 0, false},
        {W("éa×b"), 0, false, "", 2, false}, {W("poškozený!"), 0, false, "", 9, false},
    };
    for (const auto& c : cases) {
        // Seeded with the opposite of the expected value, so each row proves the flag is written.
        bool semi = !c.semicolon;
        EXPECT_EQ(WordLength(c.s, c.p, c.digits, c.extra, semi), c.want) << c.s << " @" << c.p;
        EXPECT_EQ(semi, c.semicolon) << c.s << " @" << c.p;
    }
    bool semi = false;
    // The length is capped at 65000. The character after the cap is another 'a', not the ';', so
    // the flag stays false.
    EXPECT_EQ(WordLength(std::string(70000, 'a') + ";", 0, false, "", semi), 65000u);
    EXPECT_FALSE(semi);
}

TEST(Letters, SetSearches) {
    std::size_t inSet = 0;
    // An empty text or empty set gives npos, and inSet is set to npos as well.
    EXPECT_EQ(FirstCharFromSet("", 0, "a", inSet), std::string::npos);
    EXPECT_EQ(inSet, std::string::npos);
    EXPECT_EQ(FirstCharFromSet("hello", 0, "", inSet), std::string::npos);
    // 'l' at position 2 is the first match and is entry 1 of "ol", so inSet becomes 1.
    EXPECT_EQ(FirstCharFromSet("hello", 0, "ol", inSet), 2u);
    EXPECT_EQ(inSet, 1u);
    EXPECT_EQ(FirstCharFromSet("hello", 3, "ol", inSet), 3u);
    EXPECT_EQ(FirstCharFromSet("hello", 5, "ol", inSet), std::string::npos);
    // In 1252 each accented letter is one byte, so é is found at position 1.
    EXPECT_EQ(FirstCharFromSet(W("résumé"), 0, W("éè"), inSet), 1u);
    EXPECT_EQ(inSet, 0u);

    EXPECT_EQ(FirstCharNotInSet("  x ", 0, " "), 2u);
    EXPECT_EQ(FirstCharNotInSet("   ", 0, " "), std::string::npos);
    EXPECT_EQ(FirstCharNotInSet("", 0, " "), std::string::npos);
    // With an empty set the first character from start already qualifies, unless start is at the
    // end.
    EXPECT_EQ(FirstCharNotInSet("abc", 1, ""), 1u);
    EXPECT_EQ(FirstCharNotInSet("abc", 3, ""), std::string::npos);
}

TEST(Letters, CharRemovalAndReplacement) {
    // Only occurrences at or after the given position are removed: the '-' at index 1 stays and
    // the one at index 3 goes. A position past the end removes nothing.
    EXPECT_EQ(RemoveChars("a-b-c", "-", 2), "a-bc");
    EXPECT_EQ(RemoveChars("a-b-c", "-"), "abc");
    EXPECT_EQ(RemoveChars("abc", ""), "abc");
    EXPECT_EQ(RemoveChars("abc", "a", 10), "abc");

    std::string s = "a,b;c";
    // Characters map by position: the i-th character of the set becomes the i-th of the
    // replacement. An empty set changes nothing, and an empty replacement deletes the characters.
    ReplaceCharsInSet(s, ",;", ". ");
    EXPECT_EQ(s, "a. b. c");
    s = "a,b";
    ReplaceCharsInSet(s, "", "x");
    EXPECT_EQ(s, "a,b");
    ReplaceCharsInSet(s, ",", "");
    EXPECT_EQ(s, "ab");

    EXPECT_EQ(RemoveTrailingChars("path///", "/"), "path");
    // All trailing characters from the set are removed, even when that empties the text.
    EXPECT_EQ(RemoveTrailingChars("///", "/"), "");
    EXPECT_EQ(RemoveTrailingChars("a/b", ""), "a/b");
}

TEST(Letters, HasRunOfSameChar) {
    struct Case {
        std::string s;
        int n;
        bool want;
    };
    // The result is true when some character repeats n times in a row. "bookkeeper" has only
    // pairs, and n of 0 or less always gives false.
    const std::vector<Case> cases = {
        {"aaa", 3, true},         {"aabaa", 3, false}, {"aa", 3, false},  {"brrr", 3, true},
        {"bookkeeper", 3, false}, {"a", 1, true},      {"", 1, false},    {"aaa", 0, false},
        {"aaa", -1, false},       {"abab", 2, false},  {"xyzz", 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasRunOfSameChar(c.s, c.n), c.want) << c.s << " " << c.n;
}

} // namespace
} // namespace trovella
