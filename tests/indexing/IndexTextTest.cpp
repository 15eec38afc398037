/*
 * Tests the writing side of the index text. BuildIndex must produce exact text and data files, and
 * RowEncoder must produce the expected row text. IndexTitle cleans titles and VersionTimes100
 * produces the version text. IndexTextWriter is fed file entries, the end of the file list, the
 * lexicon and the occurrence rows, then Flush and Close; the first error it meets is kept, stops
 * further output, and is the one Close returns. MemoryFileSystem counts writes and can fail at a
 * chosen write or at a capacity.
 */
#include "indexing/IndexText.h"
#include "base/ProgramVersion.h"
#include "tests/indexing/IndexFixture.h"
#include "tests/indexing/MemoryFiles.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

using test::BuildIndex;
using test::MemoryFileSystem;
using test::Stamp;

TEST(IndexText, OneFileWithAlphaTwice) {
    // The surrounding spaces of the title are trimmed; the one row is "255" because alpha is the
    // only word, and so the most frequent one, in its file.
    auto built = BuildIndex({{"docs/a.txt", {"alpha", "alpha"}}}, "  Test project ");
    const std::string expected = "\"docs\\a.txt\"\r\n"
                                 "\"End of file list\"\r\n"
                                 "1,\"Test project\"\r\n"
                                 "1,\"alpha\"\r\n"
                                 "670,\"End of lexicon\"\r\n"
                                 "\"255\"\r\n";
    EXPECT_EQ(built.text, expected);
    // The data file is the single row byte 255 followed by the stamp for the text's length.
    EXPECT_EQ(built.data, "\xFF" + Stamp(expected.size()));
}

TEST(IndexText, SectionsInOrderWithIdsByFirstAppearance) {
    // beta first appears in file 1, alpha in file 3: ids 1 and 2; the lexicon lists
    // them by word. File 2 has no words; the row width is 4 (a file vanished).
    auto built =
        BuildIndex({{"b.txt", {"beta"}}, {"empty.txt", {}}, {"a, b.txt", {"alpha", "beta"}}},
                   "Title, with commas", 4);
    // Rows follow id order: beta (id 1) is in files 1 and 3, giving "255,0,255,0", and alpha (id
    // 2) is only in file 3, so its two leading zeros become "-2".
    EXPECT_EQ(built.text, "\"b.txt\"\r\n"
                          "\"empty.txt\"\r\n"
                          "\"a, b.txt\"\r\n"
                          "\"End of file list\"\r\n"
                          "2,\"Title, with commas\"\r\n"
                          "2,\"alpha\"\r\n"
                          "1,\"beta\"\r\n"
                          "670,\"End of lexicon\"\r\n"
                          "\"255,0,255,0\"\r\n"
                          "\"-2,255,0\"\r\n");
    // Rows of 4 bytes in id order.
    EXPECT_EQ(built.data.substr(0, 8), std::string("\xFF\0\xFF\0\0\0\xFF\0", 8));
    // Eight row bytes, two rows of width 4, plus a 4-byte stamp.
    EXPECT_EQ(built.data.size(), 8u + 4u);
}

// With no words there are no rows, so the data file is the stamp alone.
TEST(IndexText, NoWords) {
    auto built = BuildIndex({{"a.txt", {}}}, "T");
    EXPECT_EQ(built.text,
              "\"a.txt\"\r\n\"End of file list\"\r\n0,\"T\"\r\n670,\"End of lexicon\"\r\n");
    EXPECT_EQ(built.data, Stamp(built.text.size()));
}

// Add takes a 1-based file number and a value, and Finish writes the trailing zeros. A run of two
// or more zeros is written as its negative length and a single zero as "0": width 4 with file 3
// set gives "-2,1,0", and width 30000 with file 15000 gives 14999 zeros before the value and 15000
// after it.
TEST(RowEncoder, Rows) {
    struct Case {
        std::uint32_t width;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> postings;
        std::string row;
    };
    const std::vector<Case> cases = {
        {3, {{1, 7}, {3, 3}}, "7,0,3"},
        {5, {{2, 40}}, "0,40,-3"},
        {7, {{1, 5}, {5, 255}, {7, 12}}, "5,-3,255,0,12"},
        {6, {}, "-6"},
        {1, {}, "0"},
        {1, {{1, 9}}, "9"},
        {4, {{3, 1}}, "-2,1,0"},
        {4, {{4, 1}}, "-3,1"},
        {30000, {{15000, 2}}, "-14999,2,-15000"},
        {0, {}, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        RowEncoder enc(out, c.width);
        for (auto [f, v] : c.postings)
            ASSERT_TRUE(enc.Add(f, v));
        enc.Finish();
        EXPECT_EQ(out, c.row);
    }
    // Rejected Adds write nothing; Finish is not called, so the trailing single zero after file 2
    // never appears.
    std::string out;
    RowEncoder enc(out, 3);
    EXPECT_TRUE(enc.Add(2, 1));
    EXPECT_FALSE(enc.Add(2, 1)); // not above the previous file
    EXPECT_FALSE(enc.Add(4, 1)); // beyond the row width
    EXPECT_EQ(out, "0,1");
}

// The version text is the program version times 100, with trailing zeros dropped: "6.123" gives
// "612.3", "6.100" gives "610", and a non-number gives "0".
TEST(IndexText, VersionFromTheProgramVersion) {
    EXPECT_EQ(kProgramVersion, "6.7");
    EXPECT_EQ(IndexVersionText(), "670");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"6.7", "670"}, {"6.10", "610"},    {"6.15", "615"},  {"6", "600"},
        {"0.5", "50"},  {"6.123", "612.3"}, {"6.100", "610"}, {"x.1", "0"}};
    for (const auto& [version, text] : cases)
        EXPECT_EQ(VersionTimes100(version), text) << version;
}

// The format has no escape for a double quote: one in the title would end the item
// early and corrupt the lexicon header. It becomes an apostrophe.
TEST(IndexText, TitleThatTheFormatCannotHold) {
    // Besides the quotes, the title is trimmed and each CR and LF becomes a space, which is why
    // "two\r\nlines\n" keeps two spaces and loses its trailing newline.
    EXPECT_EQ(IndexTitle("  The \"best\" files  "), "The 'best' files");
    EXPECT_EQ(IndexTitle("two\r\nlines\n"), "two  lines");
    EXPECT_EQ(IndexTitle("   "), "");
    auto built = BuildIndex({{"a.txt", {"x"}}}, "A \"quoted\" title");
    EXPECT_NE(built.text.find("1,\"A 'quoted' title\"\r\n"), std::string::npos);
}

// A double quote, CR or LF in a path makes WriteFileEntry return false. After that the writer
// writes nothing more: the end-of-list marker never reaches the file, and Close reports
// kInvalidInput.
TEST(IndexTextWriter, RefusesPathsTheFormatCannotHold) {
    for (std::string path : {"a\"b.txt", "a\rb.txt", "a\nb.txt"}) {
        MemoryFileSystem fs;
        IndexTextWriter writer(fs.NewFile("index"));
        EXPECT_TRUE(writer.WriteFileEntry("good.txt"));
        EXPECT_FALSE(writer.WriteFileEntry(path));
        writer.WriteEndOfFileList();
        const Status closed = writer.Close();
        EXPECT_NE(closed.message().find("cannot be stored"), std::string::npos);
        EXPECT_EQ(closed.code(), StatusCode::kInvalidInput);
        EXPECT_EQ(fs.files["index"].find("End"), std::string::npos); // nothing after it
    }
}

// A posting in file 3 does not fit rows of width 2; Close fails and nothing reaches the file.
TEST(IndexTextWriter, PostingBeyondTheRowWidthIsAnError) {
    MemoryFileSystem fs;
    IndexTextWriter writer(fs.NewFile("index"));
    Lexicon lex;
    lex.StartRun();
    lex.StartFileCounts();
    lex.RecordOccurrence("word");
    lex.FinishFile(3);
    writer.WriteOccurrenceRows(lex, 2);
    EXPECT_FALSE(writer.Close().ok());
    EXPECT_EQ(fs.files["index"], "");
}

// A failed write sticks: nothing more reaches the file, and the first error is the
// one reported, however many writes the caller still asks for.
TEST(IndexTextWriter, FirstWriteErrorSticks) {
    // Writes the same index through a file whose given write fails (0: none).
    auto write = [](MemoryFileSystem& fs) {
        // The small buffer spreads the text over many writes, and each of the 20 files adds one
        // distinct word.
        IndexTextWriter writer(fs.NewFile("index"), 16); // a write every ~16 bytes
        Lexicon lex;
        lex.StartRun();
        for (int f = 1; f <= 20; ++f) {
            writer.WriteFileEntry("file" + std::to_string(f) + ".txt");
            lex.StartFileCounts();
            lex.RecordOccurrence("w" + std::string(1, static_cast<char>('a' + f)));
            lex.FinishFile(static_cast<std::uint32_t>(f));
        }
        writer.WriteEndOfFileList();
        writer.WriteLexicon(lex, "T");
        writer.WriteOccurrenceRows(lex, 20);
        std::string flushed = writer.Flush().message();
        // Close returns the same message as Flush because the first error is kept.
        EXPECT_EQ(writer.Close().message(), flushed);
        return flushed;
    };
    MemoryFileSystem good;
    ASSERT_EQ(write(good), "");
    const std::string whole = good.files["index"];
    ASSERT_GT(good.writes, 5);
    // Fails the first, second, fifth and last write. Each time the write count stops at the
    // failing one, and the file holds a proper prefix of the good text.
    for (int failing : {1, 2, 5, good.writes}) {
        MemoryFileSystem fs;
        fs.failOnWrite = failing;
        fs.failure = "Input/output error";
        EXPECT_EQ(write(fs), "Input/output error");
        EXPECT_EQ(fs.writes, failing) << "no write after the failed one";
        const std::string& got = fs.files["index"];
        EXPECT_EQ(whole.compare(0, got.size(), got), 0) << "a prefix of the whole text";
        EXPECT_LT(got.size(), whole.size());
    }
}

TEST(IndexTextWriter, DiskFullWhileWritingTheLexicon) {
    MemoryFileSystem fs;
    // Forty distinct words in the lexicon overrun the 100-byte capacity; Close reports the
    // device-full message and the file never grows past the capacity.
    fs.capacity = 100;
    IndexTextWriter writer(fs.NewFile("index"), 32);
    EXPECT_TRUE(writer.WriteFileEntry("a.txt"));
    writer.WriteEndOfFileList();
    EXPECT_TRUE(writer.Flush().ok());
    Lexicon lex;
    lex.StartRun();
    lex.StartFileCounts();
    for (int i = 0; i < 40; ++i)
        lex.RecordOccurrence("word" + std::string(1, static_cast<char>('a' + i % 26)) +
                             std::string(1, static_cast<char>('a' + i / 26)));
    lex.FinishFile(1);
    writer.WriteLexicon(lex, "Title");
    EXPECT_EQ(writer.Close().message(), "No space left on device");
    EXPECT_LE(fs.files["index"].size(), 100u);
}

} // namespace
} // namespace trovella
