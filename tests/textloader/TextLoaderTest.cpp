// The trvl_load_texts/trvl_get_text contract: load results with their line numbers, languages,
// escapes, and a fetch that never writes past the caller's buffer.

#include "textloader/TextLoader.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovella {
namespace {

using test::TempDir;

// Lines 1..n-1 hold texts 1..n-1; line n is the given one.
std::string TextsThenLine(int n, const std::string& last) {
    std::string s;
    // Each earlier line defines text i on line i, so all of them are valid and unique, and only
    // line n can decide the result.
    for (int i = 1; i < n; ++i)
        s += std::to_string(i) + " text " + std::to_string(i) + "\n";
    return s + last + "\n";
}

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The folder and its file are gone once this returns, yet the tests fetch afterwards, so loaded
// texts do not depend on the file.
int32_t LoadBytes(const std::string& bytes) {
    TempDir dir;
    return trvl_load_texts(dir.Write("t.dat", bytes).c_str(), 0);
}

// A missing text (0) and a refused call (-1) both come back as an empty string.
std::string Fetch(int32_t number, int32_t language = 0) {
    char buffer[1024];
    const int32_t n = trvl_get_text(number, language, buffer, sizeof buffer, 1);
    return n >= 1 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

TEST(Utilkit, LoadResults) {
    const std::string k1024(1024, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"one text", "1 Trovella\n", 1},
        {"no final line end", "1 a\n2 b", 2},
        {"comments and blank lines only", "# a comment\n\n   \n\t# another\n", 0},
        {"language header without texts", "[language 0]\n", 0},
        {"empty file", "", -6},
        {"missing text at line 3", "1 a\n# c\n2\n", -503},
        {"missing text with trailing blanks", "1 a\n2 \t \n", -502},
        {"missing text at line 500", TextsThenLine(500, "500"), -1000},
        {"missing text past line 500", TextsThenLine(501, "501"), -10},
        {"text of exactly 1024 bytes", "7 " + k1024 + "\n", 1},
        {"text of 1025 bytes at line 2", "1 a\n7 " + k1024 + "b\n", -1002},
        {"1024 bytes after unescaping", "7 " + Repeat("\\x41", 1024), 1},
        {"1025 escaped bytes", "1 a\n2 b\n3 " + std::string(1025 * 2, '\\') + "\n", -1003},
        {"too long at line 500", TextsThenLine(500, "500 " + k1024 + "x"), -1500},
        {"too long past line 500", TextsThenLine(501, "501 " + k1024 + "x"), -10},
        {"duplicate at line 12", TextsThenLine(12, "3 again"), -1512},
        {"duplicate at line 600", TextsThenLine(600, "5 again"), -2100},
        {"duplicate across two sections of one language",
         "[language 1]\n4 a\n[language 0]\n4 b\n[language 1]\n4 c\n", -1506},
        {"same number in two languages", "[language 0]\n4 four\n[language 1]\n4 vier\n", 2},
        {"number 0 and 32767", "0 zero\n32767 last\n", 2},
        {"number above 32767", "32768 text\n", -9},
        {"no number", "1 a\nhello\n", -9},
        {"number glued to text", "12abc\n", -9},
        {"signed number", "-1 text\n", -9},
        {"bad language header", "[language x]\n1 a\n", -9},
        {"language header without number", "[language]\n1 a\n", -9},
        {"other section header", "[texts]\n1 a\n", -9},
        {"language above 32767", "[language 40000]\n1 a\n", -9},
        {"unknown escape", "1 a\\qb\n", -9},
        {"short hex escape", "1 a\\x4\n", -9},
        {"backslash at the end", "1 a\\\n", -9},
        {"CR LF and CR line ends count lines", "1 a\r\n2 b\r# c\r\n\r4\n", -505},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadBytes(c.bytes), c.expected) << c.name;
}

TEST(Utilkit, TooMuchText) {
    // 1100 texts of 1000 bytes pass every per-text limit but not the total.
    std::string bytes;
    for (int i = 0; i < 1100; ++i)
        bytes += std::to_string(i) + " " + std::string(1000, 'w') + "\n";
    // Numbers 0..1099 are unique and in range, and each text is under 1024 bytes, so only the
    // total can fail.
    EXPECT_EQ(LoadBytes(bytes), -3);
    // A file above the size limit is refused before it is parsed.
    EXPECT_EQ(LoadBytes(std::string(textloader::kMaxFileBytes + 1, '#')), -3);
}

TEST(Utilkit, FilesThatCannotBeRead) {
    TempDir dir;
    // A path that does not open, absent or null, gives -1.
    EXPECT_EQ(trvl_load_texts((dir / "absent.dat").c_str(), 0), -1);
    EXPECT_EQ(trvl_load_texts(nullptr, 0), -1);
    EXPECT_EQ(trvl_load_texts(dir.path().c_str(), 0), -7); // a folder opens but cannot be read
}

TEST(Utilkit, LanguagesAndEscapes) {
    // Five texts: 4 in both languages, then 5, 6 and 8. A tab also ends the number, spaces are
    // trimmed before escapes are read so the "\x20" spaces of text 6 survive, and a "#" after a
    // number is text.
    ASSERT_EQ(LoadBytes("# English first\n"
                        "4\tfour\n"
                        "[language 1]\n"
                        "  4   vier  \n"
                        "[language 0]\n"
                        "5 a\\r\\nb\\tc\\\\d\\x41\\xe9\\xE9\n"
                        "6 \\x20 padded \\x20\n"
                        "8 # not a comment\n"),
              5);
    EXPECT_EQ(Fetch(4, 0), "four");
    EXPECT_EQ(Fetch(4, 1), "vier");
    EXPECT_EQ(Fetch(5), "a\r\nb\tc\\dA\xE9\xE9");
    EXPECT_EQ(Fetch(6), "  padded  ");
    EXPECT_EQ(Fetch(8), "# not a comment");
    // No fallback: text 5 exists only in language 0.
    EXPECT_EQ(Fetch(5, 1), "");
    EXPECT_EQ(Fetch(7), "");
    EXPECT_EQ(Fetch(4, 2), "");
    EXPECT_EQ(Fetch(-4), "");
    // A number out of range does not wrap around to text 4.
    EXPECT_EQ(Fetch(4 + 65536), "");
    EXPECT_EQ(Fetch(4, -1), "");
}

TEST(Utilkit, FetchNeverWritesPastTheBuffer) {
    ASSERT_EQ(LoadBytes("9 abcdefgh\n"), 1);
    char buffer[8] = {'.', '.', '.', '.', '.', '.', '.', '.'};
    // A short buffer gets only the first bytes and no terminator, so the dots after them stay.
    EXPECT_EQ(trvl_get_text(9, 0, buffer, 3, 1), 3);
    EXPECT_EQ(std::string(buffer, 8), "abc.....");
    EXPECT_EQ(trvl_get_text(9, 0, buffer, 8, 1), 8);
    EXPECT_EQ(std::string(buffer, 8), "abcdefgh");
    // No room, a negative size or a null buffer gives -1, unlike the 0 for an unknown number.
    EXPECT_EQ(trvl_get_text(9, 0, buffer, 0, 1), -1);
    EXPECT_EQ(trvl_get_text(9, 0, buffer, -5, 1), -1);
    EXPECT_EQ(trvl_get_text(9, 0, nullptr, 8, 1), -1);
    EXPECT_EQ(trvl_get_text(10, 0, buffer, 8, 1), 0);
}

TEST(Utilkit, EachLoadReplacesTheLast) {
    ASSERT_EQ(LoadBytes("1 first\n2 second\n"), 2);
    ASSERT_EQ(LoadBytes("2 other\n"), 1);
    EXPECT_EQ(Fetch(1), "");
    EXPECT_EQ(Fetch(2), "other");
    // A failed load leaves no texts, not a mixture.
    ASSERT_EQ(LoadBytes("3 kept?\n3 twice\n"), -1502);
    // The texts of the load before the failed one are gone too.
    EXPECT_EQ(Fetch(2), "");
    EXPECT_EQ(Fetch(3), "");
}

TEST(Utilkit, ParseTextsGivesTheTable) {
    textloader::TextTable table;
    // Key takes the language first, then the number; the byte 0xF6 is stored as it stands.
    ASSERT_EQ(textloader::ParseTexts("[language 1]\n12 zw\xF6lf\n", table), 1);
    EXPECT_EQ(table.at(textloader::Key(1, 12)), "zw\xF6lf");
    EXPECT_EQ(textloader::ParseTexts("1 a\n1 b\n", table), -1502);
    // The failed parse empties the table that was filled above rather than keeping its old
    // entries.
    EXPECT_TRUE(table.empty());
}

} // namespace
} // namespace trovella
