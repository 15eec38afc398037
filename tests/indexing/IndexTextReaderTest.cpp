/*
 * Tests the reader of the index text, which holds quoted file paths up to "End of file list", a
 * lexicon line with a word count and title, one line per word giving its id, an "End of lexicon"
 * line that carries a version, and then one quoted occurrence row per word. ReadIndexHeader parses
 * both header sections in one call and records where the rows start. The same text can instead be
 * read through one IndexTextCursor passed to ReadFileList, ReadLexicon and then ReadRow, in that
 * order, each continuing where the last stopped. DecodeRowBytes turns one row into a byte per
 * file. A seeded random round trip checks the writer fixture BuildIndex, the reader and
 * RebuildDataFile against an independent model.
 */
#include "indexing/IndexTextReader.h"
#include "indexing/DataFile.h"
#include "tests/indexing/IndexFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace trovella {
namespace {

using test::BuildIndex;
using test::FileWords;
using test::MemoryFileSystem;

// Ends every line with CR LF, the line end the writer produces, so {"a", "b"} gives "a\r\nb\r\n"
// and an empty list gives an empty string.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Two files, a title that holds a comma, and two words listed in ascending byte order while their
// ids (2 then 1) follow first appearance; the backslash in the first path is read back as a
// forward slash.
const std::string kHeader =
    Lines({"\"docs\\a.txt\"", "\"b, c.txt\"", "\"End of file list\"", "2,\"My, title\"",
           "2,\"alpha\"", "1,\"beta\"", "670,\"End of lexicon\""});

TEST(IndexTextReader, ReadsFileListAndLexicon) {
    IndexContents c;
    // One row per word: "0,9" puts 9 in the second file's column, "255,0" puts 255 in the first.
    const std::string text = kHeader + Lines({"\"0,9\"", "\"255,0\""});
    // An empty message is how success shows; comparing messages rather than ok() prints the reason
    // when a step fails.
    ASSERT_EQ(ReadIndexHeader(text, c).message(), "");
    EXPECT_EQ(c.files, (std::vector<std::string>{"docs/a.txt", "b, c.txt"}));
    EXPECT_EQ(c.lexicon.title, "My, title");
    EXPECT_EQ(c.lexicon.version, 670);
    ASSERT_EQ(c.lexicon.words.size(), 2u);
    EXPECT_EQ(c.lexicon.words[0].word, "alpha");
    EXPECT_EQ(c.lexicon.words[0].id, 2u);
    EXPECT_EQ(c.lexicon.words[1].word, "beta");
    // rowsOffset is the byte offset just past the "End of lexicon" line, so it equals the header's
    // length.
    EXPECT_EQ(c.rowsOffset, kHeader.size());

    // Reading section by section needs this order: ReadRow is only meaningful once the cursor has
    // passed the file list and the lexicon.
    IndexTextCursor cursor(text);
    std::vector<std::string> files;
    IndexLexicon lexicon;
    ASSERT_EQ(ReadFileList(cursor, files).message(), "");
    ASSERT_EQ(ReadLexicon(cursor, lexicon).message(), "");
    std::vector<RowValue> values;
    // ReadRow returns only the non-zero cells as zero-based columns, so "0,9" read with width 2
    // gives a single value 9 at column 1.
    ASSERT_EQ(ReadRow(cursor, 2, values).message(), "");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].column, 1u);
    EXPECT_EQ(values[0].value, 9);
    // The second row is consumed here; a third call finds no text left and reports an error rather
    // than an empty row.
    ASSERT_EQ(ReadRow(cursor, 2, values).message(), "");
    const Status end = ReadRow(cursor, 2, values);
    EXPECT_EQ(end.message(), "the index text ends before the last occurrence row");
    EXPECT_EQ(end.code(), StatusCode::kInvalidInput);
}

// LF line ends are accepted as well as CR LF, the last line may lack a line end, and a word count
// of 0 gives an empty lexicon.
TEST(IndexTextReader, LfLineEndsAndNoWords) {
    IndexContents c;
    ASSERT_EQ(ReadIndexHeader("\"a.txt\"\n\"End of file list\"\n0,\"T\"\n670,\"End of lexicon\"", c)
                  .message(),
              "");
    EXPECT_EQ(c.files.size(), 1u);
    EXPECT_TRUE(c.lexicon.words.empty());
}

// Broken or hostile texts: each gives an error naming the section, never a crash or
// an allocation sized by the text's own counts.
TEST(IndexTextReader, RefusesBrokenTexts) {
    const std::string files = Lines({"\"a.txt\"", "\"End of file list\""});
    struct Case {
        std::string text, error;
    };
    // Each expected error is a prefix of the real message. A huge word count is refused because
    // the text is too short to hold that many lines, so no storage is sized from it. An over-long
    // count, a negative one, or one without a title gives the "number of words" error.
    const std::vector<Case> cases = {
        {"", "Error when reading file list: the index text ends before \"End of file list\""},
        {Lines({"\"a.txt\""}), "Error when reading file list: the index text ends before"},
        {Lines({"a.txt"}), "Error when reading file list: line 1: a path in double quotes"},
        {Lines({"\"a.txt"}), "Error when reading file list: line 1: a path in double quotes"},
        {Lines({"\"a.txt\",\"b\""}), "Error when reading file list: line 1: a path in double"},
        {Lines({"\"..\\..\\etc\\passwd\""}),
         "Error when reading file list: line 1: path leads out"},
        {Lines({"\"a\\..\\..\\x\""}), "Error when reading file list: line 1: path leads out"},
        {Lines({"\"\\etc\\passwd\""}), "Error when reading file list: line 1: absolute path"},
        {Lines({"\"\""}), "Error when reading file list: line 1: empty path"},
        {files, "Error when reading lexicon: the index text ends before the lexicon"},
        {files + Lines({"x,\"T\""}), "Error when reading lexicon: line 3: the number of words"},
        {files + Lines({"-1,\"T\""}), "Error when reading lexicon: line 3: the number of words"},
        {files + Lines({"2"}), "Error when reading lexicon: line 3: the number of words"},
        {files + Lines({"99999999999999999999,\"T\""}),
         "Error when reading lexicon: line 3: the number of words"},
        {files + Lines({"900000000000000000,\"T\"", "1,\"a\""}),
         "Error when reading lexicon: line 3: the index text is too short for"},
        {files + Lines({"2,\"T\"", "1,\"alphabet\""}),
         "Error when reading lexicon: the index text ends before \"End of lexicon\""},
        {files + Lines({"2,\"T\"", "1,\"a\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: the lexicon ends after 1 of 2 words"},
        {files + Lines({"1,\"T\"", "1,\"a\"", "1,\"b\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: \"End of lexicon\" was expected after 1 words"},
        {files + Lines({"2,\"T\"", "1,\"a\"", "3,\"b\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: the word id is not a number from 1 to 2"},
        {files + Lines({"2,\"T\"", "1,\"a\"", "0,\"b\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: the word id is not"},
        {files + Lines({"2,\"T\"", "1,\"a\"", "1,\"b\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: word id 1 appears twice"},
        {files + Lines({"2,\"T\"", "1,\"b\"", "2,\"a\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: the words are not in ascending order"},
        {files + Lines({"2,\"T\"", "1,\"a\"", "2,\"a\"", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 5: the words are not in ascending order"},
        {files + Lines({"1,\"T\"", "1,a", "670,\"End of lexicon\""}),
         "Error when reading lexicon: line 4: a word id and a word were expected"},
    };
    for (const Case& c : cases) {
        IndexContents contents;
        const Status status = ReadIndexHeader(c.text, contents);
        // Only the first c.error.size() characters are compared, so a case can list just the part
        // of the message it is about.
        EXPECT_EQ(status.message().substr(0, c.error.size()), c.error) << c.text;
        // Every refusal, whatever the section, carries kInvalidInput.
        EXPECT_EQ(status.code(), StatusCode::kInvalidInput) << c.text;
    }
}

// A lexicon word is what the word extraction gives: letters of Windows-1252 in lower case.
TEST(IndexTextReader, LexiconWordsAreLowerCaseLetters) {
    // Each case reads a one-word lexicon, so the status depends on the word alone.
    const std::string files = Lines({"\"a.txt\"", "\"End of file list\""});
    struct Case {
        std::string word;
        bool taken;
    };
    // Literals are split after hex escapes because an escape such as \x9E would otherwise swallow
    // the hex-digit letters that follow it. Cases marked true must be accepted; cases marked false
    // must be refused with the lower-case-letters message.
    const std::vector<Case> cases = {
        {"\x9Aipky", true},
        {"c\x9Cur", true},
        {"\x9E"
         "ena",
         true},
        {"\xFF", true},
        {"stra\xDF"
         "e",
         true},
        {"\xE0\xFE", true},
        {"\x8Aipky", false},
        {"C\x8Cur", false},
        {"\x8E"
         "ena",
         false},
        {"\x9F", false},
        {"\xC4rger", false},
        {"\xDE", false},
        {"\xB5m", false},
        {"a\xF7"
         "b",
         false},
        {"x\xD7y", false},
    };
    for (const Case& c : cases) {
        IndexContents contents;
        const Status status = ReadIndexHeader(
            files + Lines({"1,\"T\"", "1,\"" + c.word + "\"", "670,\"End of lexicon\""}), contents);
        EXPECT_EQ(status.ok(), c.taken) << c.word << ": " << status.message();
        if (!c.taken) {
            EXPECT_NE(status.message().find("is not a word of lower-case letters"),
                      std::string::npos)
                << status.message();
        }
    }
}

// The version field is not validated: "612.3" is accepted and the stored version is 0.
TEST(IndexTextReader, VersionIsNotChecked) {
    IndexContents c;
    const std::string files = Lines({"\"a.txt\"", "\"End of file list\""});
    ASSERT_EQ(ReadIndexHeader(files + Lines({"0,\"T\"", "612.3,\"End of lexicon\""}), c).message(),
              "");
    EXPECT_EQ(c.lexicon.version, 0);
}

// A non-negative value is one byte, and a negative n stands for n zero bytes. For example,
// "5,-3,255,0,12" with width 7 gives 5, 0, 0, 0, 255, 0, 12. Values past the width are accepted
// while they are zeros ("7,-4" with width 3 keeps 7, 0, 0) and refused once one is non-zero. An
// empty row passes only for width 0, "-0" is refused, and a run of eleven digits is refused while
// one of ten digits passes.
TEST(DecodeRow, Rows) {
    struct Case {
        std::string row;
        std::uint32_t width;
        std::vector<std::uint8_t> bytes; // empty when an error is expected
        std::string error;
    };
    const std::vector<Case> cases = {
        {"7,0,3", 3, {7, 0, 3}, ""},
        {"0,40,-3", 5, {0, 40, 0, 0, 0}, ""},
        {"3,-2,1", 4, {3, 0, 0, 1}, ""},
        {"5,-3,255,0,12", 7, {5, 0, 0, 0, 255, 0, 12}, ""},
        {"-6", 6, {0, 0, 0, 0, 0, 0}, ""},
        {"0", 1, {0}, ""},
        {"-1,2", 2, {0, 2}, ""},
        {"", 0, {}, ""},
        // A file vanished during the run: the writer's rows are wider, with zeros.
        {"7,-4", 3, {7, 0, 0}, ""},
        {"7,0,3,0", 3, {7, 0, 3}, ""},
        {"256", 1, {}, "the value 256 is above 255"},
        {"1,2,3", 2, {}, "the row holds more values than the 2 files of the index"},
        {"-2,9", 2, {}, "the row holds more values than the 2 files of the index"},
        {"1,2", 3, {}, "the row holds 2 values for 3 files"},
        {"", 2, {}, "the row is empty"},
        {"1,,2", 3, {}, "\"\" is not a row value"},
        {"1,2,", 3, {}, "\"\" is not a row value"},
        {"-0,1", 1, {}, "\"-0\" is not a row value"},
        {"1,x", 2, {}, "\"x\" is not a row value"},
        {" 1", 1, {}, "\" 1\" is not a row value"},
        {"--2", 2, {}, "\"--2\" is not a row value"},
        {"-99999999999", 2, {}, "\"-99999999999\" is not a row value"},
        {"-9999999999", 2, {}, ""}, // ten digits of zeros, past the width: accepted
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        const Status status = DecodeRowBytes(c.row, c.width, bytes);
        EXPECT_EQ(status.message(), c.error) << c.row;
        EXPECT_EQ(status.ok(), c.error.empty()) << c.row;
        // Bytes are compared only when the case lists them, so the ten-digit case checks the
        // status alone.
        if (c.error.empty() && !c.bytes.empty()) {
            EXPECT_EQ(bytes, c.bytes) << c.row;
        }
    }
}

// Random runs against a plain model: per word a row of F values, ids in order of first
// appearance, values computed independently with floating-point rounding. The index
// text read back, the data file written by the run and the data file rebuilt from the
// text must all agree with it.
TEST(IndexRoundTrip, RandomRunsAgainstModel) {
    // A fixed seed makes every round repeatable.
    std::mt19937 rng(2024);
    const std::vector<std::string> syllables = {"a", "be", "\xE4", "zo", "stra", "\xDF", "e", "x"};
    for (int round = 0; round < 40; ++round) {
        const std::uint32_t listed = 1 + rng() % 12;
        // In every fourth round the row width exceeds the listed files by 0 to 2, and those extra
        // columns stay zero, as for files that vanished during the run.
        const std::uint32_t width = listed + (round % 4 == 0 ? rng() % 3 : 0); // vanished files
        std::vector<FileWords> files;
        std::map<std::string, std::vector<std::uint8_t>> rows;
        std::map<std::string, std::uint32_t> ids;
        for (std::uint32_t f = 0; f < listed; ++f) {
            // Paths include a comma and a directory so that quoting and separator conversion are
            // exercised.
            FileWords fw{"dir" + std::to_string(f % 3) + "/f, " + std::to_string(f) + ".txt", {}};
            // About a quarter of the files get no words at all.
            const int n = rng() % 4 == 0 ? 0 : static_cast<int>(rng() % 400);
            std::map<std::string, unsigned> counts;
            for (int i = 0; i < n; ++i) {
                std::string w;
                for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k)
                    w += syllables[rng() % syllables.size()];
                if (rng() % 3 == 0)
                    w = "the"; // one frequent word, to reach the 255 cap
                fw.words.push_back(w);
                // Counts are capped at 255 per file, as in the lexicon.
                counts[w] = std::min(counts[w] + 1, 255u);
                // A word gets the next id, starting at 1, on its first appearance in any file,
                // together with a zeroed row of width cells.
                if (ids.emplace(w, static_cast<std::uint32_t>(ids.size() + 1)).second)
                    rows[w].assign(width, 0);
            }
            unsigned m = 0;
            for (auto& [w, c] : counts)
                m = std::max(m, c);
            // Model of scaling: when the file's top count is 255, values are kept; otherwise c ×
            // 255 / m is rounded to nearest with ties to even and raised to at least 1, so c = 1
            // and m = 10 gives 25.5, which becomes 26.
            for (auto& [w, c] : counts)
                rows[w][f] = static_cast<std::uint8_t>(
                    m == 255 ? c : std::max(1.0, std::nearbyint(c * 255.0 / m)));
            files.push_back(std::move(fw));
        }
        auto built = BuildIndex(files, "Round " + std::to_string(round), width);

        IndexContents c;
        ASSERT_EQ(ReadIndexHeader(built.text, c).message(), "");
        ASSERT_EQ(c.files.size(), listed);
        for (std::uint32_t f = 0; f < listed; ++f)
            EXPECT_EQ(c.files[f], files[f].path);
        ASSERT_EQ(c.lexicon.words.size(), rows.size());
        // The lexicon lists words in ascending order, so it is walked in step with the ordered
        // model map.
        auto model = rows.begin();
        for (const LexiconLine& line : c.lexicon.words) {
            ASSERT_EQ(line.word, model->first); // std::map orders by unsigned bytes too
            EXPECT_EQ(line.id, ids[line.word]);
            ++model;
        }

        // The run's data file: width columns, rows by id.
        std::vector<std::string> byId(ids.size() + 1);
        for (auto& [w, id] : ids)
            byId[id] = w;
        std::string matrix;
        for (std::size_t id = 1; id < byId.size(); ++id)
            matrix.append(rows[byId[id]].begin(), rows[byId[id]].end());
        // The run's data file is width bytes per word, in id order, followed by the stamp for the
        // text's size.
        EXPECT_EQ(built.data, matrix + test::Stamp(built.text.size()));

        // Rows read back with the file list's width; the rebuilt data file likewise.
        IndexTextCursor cursor(built.text);
        std::vector<std::string> readFiles;
        IndexLexicon lexicon;
        ASSERT_EQ(ReadFileList(cursor, readFiles).message(), "");
        ASSERT_EQ(ReadLexicon(cursor, lexicon).message(), "");
        // A copy taken at the first row, before ReadRow advances the cursor, so RebuildDataFile
        // reads the same rows again.
        IndexTextCursor rowsCursor = cursor;
        std::string rebuiltMatrix;
        for (std::size_t id = 1; id < byId.size(); ++id) {
            std::vector<RowValue> values;
            // Rows are read with the listed width, not the written one; the extra zero columns are
            // accepted and dropped.
            ASSERT_EQ(ReadRow(cursor, listed, values).message(), "");
            std::vector<std::uint8_t> row(listed, 0);
            for (const RowValue& v : values)
                row[v.column] = v.value;
            const auto& expected = rows[byId[id]];
            EXPECT_EQ(row, std::vector<std::uint8_t>(expected.begin(), expected.begin() + listed));
            rebuiltMatrix.append(row.begin(), row.end());
        }
        MemoryFileSystem fs;
        // The rebuilt file has rows only as wide as the listed files, so it differs from
        // built.data whenever width exceeds listed.
        ASSERT_EQ(RebuildDataFile(fs, "data", rowsCursor, ids.size(), listed, built.text.size())
                      .message(),
                  "");
        EXPECT_EQ(fs.files["data"], rebuiltMatrix + test::Stamp(built.text.size()));
    }
}

} // namespace
} // namespace trovella
