#include "indexing/TextFileCheck.h"
#include "indexing/FileSelection.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace trovella {
namespace {

using test::TempDir;

// size bytes of "a" with a line end every 60 characters, and the byte ctrl at each of
// the given positions.
std::string Text(std::size_t size, const std::vector<std::size_t>& at = {}, char ctrl = '\x01') {
    std::string s(size, 'a');
    for (std::size_t i = 59; i < size; i += 60)
        s[i] = '\n';
    for (std::size_t p : at)
        s[p] = ctrl;
    return s;
}

// A UTF-16LE text: every character followed by a NUL, so half its bytes are ignored.
std::string Utf16(const std::string& ascii) {
    std::string s;
    for (char c : ascii) {
        s += c;
        s += '\0';
    }
    return s;
}

TEST(TextFileCheck, LineModesAndBinaryShare) {
    std::vector<std::size_t> eight, nine, far;
    for (std::size_t i = 0; i < 9; ++i)
        (i < 8 ? eight : nine).push_back(100 + i * 500);
    nine.insert(nine.begin(), eight.begin(), eight.end());
    for (std::size_t i = 0; i < 100; ++i)
        far.push_back(10000 + i);
    // UTF-16 text read beyond the first chunk: its control bytes lie in the examined
    // part of the second chunk (16384 + up to 8192), or in the unexamined rest of the
    // first chunk.
    std::string utf16Late = Utf16(std::string(12000, 'w'));
    std::string utf16Unexamined = utf16Late;
    for (std::size_t i = 0; i < 40; ++i) {
        utf16Late[16384 + 2 * i] = '\x02';
        utf16Unexamined[8192 + 2 * i] = '\x02';
    }

    struct Case {
        std::string name, bytes;
        int want;
    };
    const std::vector<Case> cases = {
        {"empty", "", kTextFileEmpty},
        {"no line end", "abc", kLineModeCrLf},
        {"CR LF", "a\r\nb\r\n", kLineModeCrLf},
        {"LF", "a\nb\n", kLineModeLf},
        {"CR", "a\rb\r", kLineModeCr},
        {"tab, backspace, form feed", "a\tb\bc\fd", kLineModeCrLf},
        {"byte order mark", "\xEF\xBB\xBFhello\nworld\n", kLineModeLf},
        {"NUL between letters", Utf16("hello\r\nworld\r\n"), kLineModeCrLf},
        {"ignored bytes only", std::string(40000, '\0'), kLineModeCrLf},
        // One control byte in 901 counted bytes is over the limit; had the 500 bytes
        // 254 and 255 been counted, it would not be.
        {"254 and 255 ignored",
         "\x01" + std::string(900, 'x') + std::string(250, '\xFE') + std::string(250, '\xFF'),
         kTextFileBinary},
        {"two code-1 bytes in ten",
         "ab\x01"
         "cdef\x01gh",
         kTextFileBinary},
        {"8 of 8192", Text(20000, eight), kLineModeLf},
        {"9 of 8192", Text(20000, nine), kTextFileBinary},
        {"escape counts as control", Text(20000, nine, '\x1B'), kTextFileBinary},
        // The limit itself: one control byte in 1,000 is exactly 0.1 % and still text;
        // one in 999 is above it.
        {"one escape in 1000", Text(1000, {500}, '\x1B'), kLineModeLf},
        {"one escape in 999", Text(999, {500}, '\x1B'), kTextFileBinary},
        {"control bytes beyond 8192", Text(20000, far), kLineModeLf},
        {"UTF-16 read on", utf16Late, kTextFileBinary},
        {"UTF-16 unexamined part", utf16Unexamined, kLineModeCrLf},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write(c.name, c.bytes);
        EXPECT_EQ(ClassifyTextFile(path), c.want) << c.name;
        double share = -1;
        int different = -1;
        EXPECT_EQ(ClassifyTextFile(path, share, different), c.want) << c.name;
    }
}

TEST(TextFileCheck, WhatIsNotAReadableFile) {
    const TempDir dir;
    EXPECT_EQ(ClassifyTextFile(dir / "missing"), kTextFileMissing);
    EXPECT_EQ(ClassifyTextFile(dir / "missing/below"), kTextFileMissing);
    EXPECT_EQ(ClassifyTextFile(dir.path().string()), kTextFileReadError);
    // A named pipe without a writer: opening it must not block the check.
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ClassifyTextFile(fifo), kTextFileReadError);
    if (::geteuid() != 0) {
        const std::string locked = dir.Write("locked.txt", "text\n");
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(ClassifyTextFile(locked), kTextFileReadError);
    }
}

TEST(TextFileCheck, SpecialLetters) {
    // Windows-1252: e4 a, f6 o, fc u, df sharp s, e9 e acute, e0 a grave.
    std::string german;
    while (german.size() < 3000)
        german += "Gr\xFC\xDF"
                  "e aus K\xF6ln, sch\xF6ne Gr\xE4"
                  "ber und Stra\xDF"
                  "en. ";
    std::string french;
    while (french.size() < 3000)
        french += "caf\xE9 et th\xE9 sont pr\xE9par\xE9s \xE9videmment ici. ";
    std::string entities;
    while (entities.size() < 3000)
        entities += "<p>Gr&uuml;&szlig;e aus K&ouml;ln, sch&ouml;ne Gr&auml;ber.</p>\n";
    // A UTF-8 file with its byte order mark: one e acute and one a grave in 500
    // characters; with the mark's i diaeresis they would be three different letters.
    const std::string marked = "\xEF\xBB\xBF"
                               "d\xC3\xA9j\xC3\xA0 " +
                               std::string(494, 'x');

    // The same texts in UTF-8 count their letters, not their bytes (where every accented
    // letter of Latin-1 began with the same byte). Letters of other scripts are special;
    // arrows and box drawing are not letters at all.
    auto utf8 = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out += c;
            } else {
                out += static_cast<char>(0xC0 | (b >> 6));
                out += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return out;
    };
    std::string greek, arrows;
    while (greek.size() < 3000)
        greek += "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4 text ";
    while (arrows.size() < 3000)
        arrows += "a \xE2\x86\x92 b \xE2\x94\x82 c \xE2\x89\xA5 d \xE2\x9F\xA8 ";

    struct Case {
        std::string name, bytes;
        bool rejected;
        int different;
    };
    const std::vector<Case> cases = {
        {"german", german, true, 4},
        {"many e acute only", french, false, 1},
        {"entities decoded", entities, true, 4},
        {"byte order mark not a letter", marked, false, 2},
        {"plain", Text(5000), false, 0},
        {"german utf-8", utf8(german), true, 4},
        {"many e acute only utf-8", utf8(french), false, 1},
        {"greek utf-8", greek, true, 4},
        {"signs are no letters", arrows, false, 0},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write(c.name, c.bytes);
        double share = 0;
        int different = 0;
        ASSERT_GE(ClassifyTextFile(path, share, different), kLineModeCrLf) << c.name;
        EXPECT_EQ(different, c.different) << c.name;

        SelectionRules rules;
        rules.topFolder = dir.path().string();
        const int plain = FileSelection(rules).CheckFileType(path);
        EXPECT_GE(plain, kLineModeCrLf) << c.name;
        rules.excludeSpecialLetters = true;
        EXPECT_EQ(FileSelection(rules).CheckFileType(path),
                  c.rejected ? kTooManySpecialLetters : plain)
            << c.name;
    }
}

TEST(TextFileCheck, TheEncodingIsDecidedBesideTheLineMode) {
    // UTF-16 Cyrillic: the bytes of its letters (04 10, 04 30, ...) look like control
    // codes, its characters do not.
    std::string cyrillic = "\xFF\xFE";
    for (int i = 0; i < 2000; ++i)
        cyrillic += i % 40 == 39 ? std::string("\n\0", 2) : std::string("\x10\x04\x30\x04", 4);
    const struct {
        std::string name, bytes;
        int mode;
        FileEncoding encoding;
    } cases[] = {
        {"utf16.txt", cyrillic, kLineModeLf, FileEncoding::Utf16Le},
        {"utf8.txt", "caf\xC3\xA9\r\n", kLineModeCrLf, FileEncoding::Utf8},
        {"ansi.txt", "caf\xE9\r", kLineModeCr, FileEncoding::Windows1252},
        {"binary.bin", std::string("\x01\x02\x03\x04", 4), kTextFileBinary,
         FileEncoding::Windows1252},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        FileEncoding encoding = FileEncoding::Windows1252;
        EXPECT_EQ(ClassifyTextFile(dir.Write(c.name, c.bytes), &encoding), c.mode) << c.name;
        EXPECT_EQ(encoding, c.encoding) << c.name;
    }
}

} // namespace
} // namespace trovella
