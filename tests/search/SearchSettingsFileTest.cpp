/*
 * Tests the search module's settings file: the sixteen CR LF lines that FormatSearchSettings
 * writes plus an optional seventeenth, and the field syntax ParseSearchSettings accepts. It also
 * covers how a load checks the index file and top folder against the disk, where a load stops,
 * which files are refused and with which message, and that a refused or failed save leaves the old
 * file. A Fixture writes an index and a documents folder into a temporary directory and sets every
 * value away from its default. ReadUpTo uses kCopyLine to build the settings a load should return
 * when it stops after a given line. Most checks compare FormatSearchSettings output, so every
 * field is compared at once.
 */
#include "search/SearchSettingsFile.h"

#include "base/ProgramTexts.h"
#include "base/RegularFile.h"
#include "base/Strings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// Every save error message begins with this prefix.
const std::string kSaveError = "Error when attempting to save settings: ";

// The lines of a settings file (without their CR LF) and back.
std::vector<std::string> Lines(const std::string& bytes) {
    // Expects the bytes to end with CR LF, as FormatSearchSettings output does; each line is cut
    // at its CR LF and the pair is dropped.
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", pos);
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Writes back the first count lines, each with CR LF, or all of them if there are fewer. A count
// of 0 gives empty bytes, which lets the load tests cut a file after any line.
std::string Join(const std::vector<std::string>& lines, std::size_t count) {
    std::string bytes;
    for (std::size_t k = 0; k < count && k < lines.size(); ++k)
        bytes += lines[k] + "\r\n";
    return bytes;
}

// A top folder and an index file that exist, and settings that differ from the
// defaults in every value.
struct Fixture {
    TempDir dir;
    std::string top, index;
    SearchSettings s;
    Fixture() {
        // An absolute path to an existing file whose name ends in "_index.trvl", which is the kind
        // of index file a load keeps.
        index = dir.Write("data/Books_index.trvl", "index");
        dir.Write("docs/a.txt", "a");
        // The top folder carries a trailing slash, the form in which a load gives it back.
        top = dir / "docs/";
        // Each value differs from the defaults in the golden file below, so a value that is lost
        // or read from the wrong line shows in the comparison.
        s.searchType = 2;
        s.maxNumExtracts = "25";
        s.sizeOfExtract = 8;
        s.sortMatches = 1;
        s.generateReport = 1;
        s.displayDescriptions = 0;
        s.displayFilepaths = 1;
        s.onQuitDeleteDataFile = 1;
        s.indexFile = index;
        s.topFolder = top;
        s.indexTitle = "Books, papers and \xE9tudes";
        s.htmlReport = false;
        s.searchAllFiles = false;
        // A comma inside a quoted field must survive the round trip.
        s.singleFile = "sub/a, b.txt";
        // The search words are the unquoted last line and hold no comma here, so the whole value
        // reads back.
        s.searchWords = "caf\xE9 au lait";
    }
};

// Copies the value of one line (2 to 16) from one set of settings to another.
const std::vector<std::function<void(const SearchSettings&, SearchSettings&)>> kCopyLine = {
    [](const SearchSettings& f, SearchSettings& t) { t.searchType = f.searchType; },
    [](const SearchSettings& f, SearchSettings& t) { t.maxNumExtracts = f.maxNumExtracts; },
    [](const SearchSettings& f, SearchSettings& t) { t.sizeOfExtract = f.sizeOfExtract; },
    [](const SearchSettings& f, SearchSettings& t) { t.sortMatches = f.sortMatches; },
    [](const SearchSettings& f, SearchSettings& t) { t.generateReport = f.generateReport; },
    [](const SearchSettings& f, SearchSettings& t) {
        t.displayDescriptions = f.displayDescriptions;
    },
    [](const SearchSettings& f, SearchSettings& t) { t.displayFilepaths = f.displayFilepaths; },
    [](const SearchSettings& f, SearchSettings& t) {
        t.onQuitDeleteDataFile = f.onQuitDeleteDataFile;
    },
    [](const SearchSettings& f, SearchSettings& t) { t.indexFile = f.indexFile; },
    [](const SearchSettings& f, SearchSettings& t) { t.topFolder = f.topFolder; },
    [](const SearchSettings& f, SearchSettings& t) { t.indexTitle = f.indexTitle; },
    [](const SearchSettings& f, SearchSettings& t) { t.htmlReport = f.htmlReport; },
    [](const SearchSettings& f, SearchSettings& t) { t.searchAllFiles = f.searchAllFiles; },
    [](const SearchSettings& f, SearchSettings& t) { t.singleFile = f.singleFile; },
    [](const SearchSettings& f, SearchSettings& t) { t.searchWords = f.searchWords; },
};

// The defaults with the values of lines 2 to last taken from s.
SearchSettings ReadUpTo(const SearchSettings& s, int last) {
    SearchSettings want;
    for (int line = 2; line <= last; ++line)
        kCopyLine[static_cast<std::size_t>(line - 2)](s, want);
    return want;
}

TEST(SearchSettingsFile, DefaultsWithAnIndexFileGiveTheSixteenLines) {
    SearchSettings s;
    s.indexFile = "/data/Books_index.trvl";
    // The header is quoted, numbers are bare and text fields are quoted. The search words on the
    // last line are written without quotes and are empty here, and there is no seventeenth line
    // because ignoring accents is off.
    const std::string golden = "\"Trovella -- Settings for Search Module\"\r\n"
                               "1\r\n"
                               "\"\"\r\n"
                               "4\r\n"
                               "0\r\n"
                               "0\r\n"
                               "1\r\n"
                               "0\r\n"
                               "0\r\n"
                               "\"/data/Books_index.trvl\"\r\n"
                               "\"\"\r\n"
                               "\"\"\r\n"
                               "1\r\n"
                               "1\r\n"
                               "\"\"\r\n"
                               "\r\n";
    EXPECT_EQ(FormatSearchSettings(s), golden);
    // The "_index.trvl" suffix is dropped, the rest is folded to lower case, and ".usrs" is
    // appended.
    EXPECT_EQ(ProposedSettingsFileName(s.indexFile), "books.usrs");

    TempDir dir;
    const std::string path = dir / "books.usrs";
    EXPECT_EQ(WriteSearchSettings(path, s).message(), "");
    EXPECT_EQ(ReadAll(path), golden);
    // Only the settings file is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SearchSettingsFile, ProposedFileName) {
    struct Case {
        std::string indexFile, want;
    };
    // "_index.trvl" alone leaves an empty stem, so only ".usrs" remains. Case is ignored when
    // matching the suffix, and an empty index path gives an empty name.
    const std::vector<Case> cases = {
        {"", ""},
        {"/Data/Sub/Books_index.trvl", "books.usrs"},
        {"/data/BOOKS_INDEX.TRVL", "books.usrs"},
        // Accented capitals written in UTF-8 are folded whole, never byte by byte.
        {"/data/\xC3\x84rzte_index.trvl", "\xC3\xA4rzte.usrs"},
        {"/data/_index.trvl", ".usrs"},
        // A name that does not end in the index suffix loses none of its characters.
        {"/data/a_index.trvl.old", "a_index.trvl.old.usrs"},
        {"x.trvl", "x.trvl.usrs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedSettingsFileName(c.indexFile), c.want) << c.indexFile;
}

TEST(SearchSettingsFile, RoundTripKeepsEverySetting) {
    Fixture f;
    const std::string path = f.dir / "s.usrs";
    ASSERT_EQ(WriteSearchSettings(path, f.s).message(), "");
    SearchSettingsLoad load = LoadSearchSettingsFile(path);
    EXPECT_TRUE(load.complete);
    EXPECT_FALSE(load.topFolderMissing);
    // fileIndexFile and fileTopFolder hold the paths as read from the file, apart from the checked
    // values in settings.
    EXPECT_EQ(load.fileIndexFile, f.index);
    EXPECT_EQ(load.fileTopFolder, f.top);
    EXPECT_EQ(FormatSearchSettings(load.settings), FormatSearchSettings(f.s));

    // Saving again replaces the file and keeps its permission bits.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    f.s.searchWords = "alpha, beta";
    ASSERT_EQ(WriteSearchSettings(path, f.s).message(), "");
    EXPECT_EQ(Lines(ReadAll(path)).back(), "alpha, beta");
    // The replaced file keeps the owner-only bits set above instead of getting new ones.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The search words are saved whole but read back up to the comma.
    load = LoadSearchSettingsFile(path);
    EXPECT_TRUE(load.complete);
    // The unquoted last field ends at its comma, so "alpha, beta" loads as "alpha" while the other
    // values stay as saved.
    EXPECT_EQ(load.settings.searchWords, "alpha");
    EXPECT_EQ(load.settings.indexTitle, f.s.indexTitle);
}

// Ignoring accents adds a seventeenth line; a file saved without it is what it always was,
// and the line is read when it is there.
TEST(SearchSettingsFile, IgnoreAccentsIsASeventeenthLineOnlyWhenSet) {
    Fixture f;
    const std::string heeded = FormatSearchSettings(f.s);
    EXPECT_EQ(Lines(heeded).size(), 16u);
    f.s.ignoreAccents = true;
    const std::string ignored = FormatSearchSettings(f.s);
    // Turning it on appends exactly one line, "1", and changes nothing before it.
    EXPECT_EQ(ignored, heeded + "1\r\n");
    struct Case {
        std::string bytes;
        bool ignoreAccents;
    };
    // A seventeenth line of "0", or an empty one, reads as false, and none of the four inputs
    // stops the load short.
    for (const Case& c : {Case{heeded, false}, Case{ignored, true}, Case{heeded + "0\r\n", false},
                          Case{heeded + "\r\n", false}}) {
        const SearchSettingsLoad load = ParseSearchSettings(c.bytes);
        EXPECT_TRUE(load.complete);
        EXPECT_EQ(load.settings.ignoreAccents, c.ignoreAccents) << c.bytes;
        EXPECT_EQ(load.settings.searchWords, f.s.searchWords);
    }
}

TEST(SearchSettingsFile, FieldSyntax) {
    // Quoted fields run to the next quote on their line; others end at a comma or the
    // line end (CR LF, LF or CR); numbers may carry blanks and a sign.
    const std::string bytes = "header without quotes\n"
                              " +2 ,1\r"
                              "  \"12\" junk, \"more\"\r\n"
                              "\"3\"\n"
                              "1\r\n0\r\n0\r\n1\r\n-0\r\n"
                              "\"\"\r\n\"\"\r\n"
                              "\"Title \"\"with\" quotes\r\n"
                              "7\r\n-1\r\n"
                              "\"unclosed, quote\r\n"
                              "\"Exact phrase\" more"; // no line end after the last line
    const SearchSettingsLoad load = ParseSearchSettings(bytes);
    EXPECT_TRUE(load.complete);
    const SearchSettings& s = load.settings;
    // " +2 ,1" reads as 2: the blanks and the plus sign are skipped, the comma ends the field, and
    // the line ends at its bare CR.
    EXPECT_EQ(s.searchType, 2);
    // The quoted "12" ends at its closing quote, and the rest of the line is ignored.
    EXPECT_EQ(s.maxNumExtracts, "12");
    // A number may be quoted, as "3" is, and its line may end in a bare LF.
    EXPECT_EQ(s.sizeOfExtract, 3);
    EXPECT_EQ(s.sortMatches, 1);
    EXPECT_EQ(s.displayDescriptions, 0);
    // "-0" is accepted and reads as 0.
    EXPECT_EQ(s.onQuitDeleteDataFile, 0);
    // A doubled quote is not an escape: the field ends at the first quote after "Title ".
    EXPECT_EQ(s.indexTitle, "Title ");
    // Any number but 1 picks the text report and the single file.
    EXPECT_FALSE(s.htmlReport);
    EXPECT_FALSE(s.searchAllFiles);
    // With no closing quote the field runs to the line end and keeps its comma.
    EXPECT_EQ(s.singleFile, "unclosed, quote");
    // The last line needs no line end, and its quoted field ends at the quote.
    EXPECT_EQ(s.searchWords, "Exact phrase");
}

TEST(SearchSettingsFile, TopFolderIsKeptOnlyWhileItExists) {
    Fixture f;
    // The top folder without its trailing slash, which the load must add back.
    const std::string topNoSlash = f.top.substr(0, f.top.size() - 1);
    struct Case {
        std::string line, wantTop;
        bool missing;
    };
    // Blank lines give an empty top folder that is not missing. A path without the slash, with
    // extra slashes or with surrounding blanks comes back as the fixture's top. A folder that is
    // gone, a file, a relative path or a path with an embedded NUL is dropped and flagged missing.
    const std::vector<Case> cases = {
        {"", "", false},
        {"   ", "", false},
        {f.top, f.top, false},
        {topNoSlash, f.top, false},
        {"  " + topNoSlash + "//  ", f.top, false},
        {f.dir / "gone/", "", true},
        {f.index, "", true}, // a file, not a folder
        {"docs", "", true},  // relative: names no folder of the user
        {std::string("/tmp\0x", 6), "", true},
    };
    const std::vector<std::string> lines = Lines(FormatSearchSettings(f.s));
    for (const Case& c : cases) {
        std::vector<std::string> file = lines;
        file[10] = "\"" + c.line + "\"";
        // All sixteen lines are written, so the load completes even when the top folder is
        // dropped.
        const SearchSettingsLoad load = ParseSearchSettings(Join(file, 16));
        EXPECT_TRUE(load.complete);
        EXPECT_EQ(load.settings.topFolder, c.wantTop) << c.line;
        EXPECT_EQ(load.topFolderMissing, c.missing) << c.line;
        // fileTopFolder keeps the line as read, minus surrounding blanks, so extra slashes and
        // folders that are gone are reported as typed.
        EXPECT_EQ(load.fileTopFolder, std::string(TrimSpaces(c.line))) << c.line;
        EXPECT_EQ(load.settings.indexFile, f.index);
    }
    // The path in the message is converted from its UTF-8 form and followed by CR LF and the rest
    // of the sentence.
    EXPECT_EQ(TopFolderNotFoundMessage("/home/ann/Caf\xC3\xA9/"),
              "Top folder /home/ann/Caf\xE9/\r\nfrom last run not found.");
}

TEST(SearchSettingsFile, IndexFileIsDroppedSilentlyUnlessItIsAnExistingIndex) {
    Fixture f;
    f.dir.Write("data/books.trvl", "not an index name");
    f.dir.Write("data/x_index.trvl/inner.trvl", "mark in the folder only");
    struct Case {
        std::string line, wantIndex;
    };
    // Only an absolute path to an existing file whose name ends in "_index.trvl" is kept, after
    // its blanks are trimmed. A relative path, another name, a file inside a folder named like an
    // index, that folder itself, a missing file and a backslash network path all give an empty
    // index file.
    const std::vector<Case> cases = {
        {f.index, f.index},
        {"  " + f.index + " ", f.index},
        {"", ""},
        {"data/Books_index.trvl", ""}, // relative
        {f.dir / "data/books.trvl", ""},
        {f.dir / "data/x_index.trvl/inner.trvl", ""},
        {f.dir / "data/x_index.trvl", ""}, // a folder
        {f.dir / "data/Gone_index.trvl", ""},
        {"\\\\server\\share\\Books_index.trvl", ""},
    };
    const std::vector<std::string> lines = Lines(FormatSearchSettings(f.s));
    for (const Case& c : cases) {
        std::vector<std::string> file = lines;
        file[9] = "\"" + c.line + "\"";
        const SearchSettingsLoad load = ParseSearchSettings(Join(file, 16));
        EXPECT_TRUE(load.complete);
        EXPECT_EQ(load.settings.indexFile, c.wantIndex) << c.line;
        EXPECT_EQ(load.fileIndexFile, std::string(TrimSpaces(c.line))) << c.line;
        // Dropping the index file does not set the top folder flag.
        EXPECT_FALSE(load.topFolderMissing);
    }
}

TEST(SearchSettingsFile, LoadStopsAtAMissingLineOrABadNumber) {
    Fixture f;
    const std::vector<std::string> lines = Lines(FormatSearchSettings(f.s));
    ASSERT_EQ(lines.size(), 16u);
    // Cut after each line: the lines read so far count, the rest keep their defaults.
    for (int kept = 0; kept <= 16; ++kept) {
        const SearchSettingsLoad load = ParseSearchSettings(Join(lines, kept));
        // The load completes only when all sixteen lines are present, and a kept of 0 or 1 leaves
        // every value at its default.
        EXPECT_EQ(load.complete, kept == 16) << kept;
        EXPECT_EQ(FormatSearchSettings(load.settings), FormatSearchSettings(ReadUpTo(f.s, kept)))
            << kept;
        EXPECT_FALSE(load.topFolderMissing) << kept;
    }

    struct Case {
        int line;
        std::string field;
    };
    const std::vector<Case> cases = {
        {2, "x"},
        {2, "3"},
        {2, ""},
        {2, "1.5"},
        {4, "9"},
        {4, "-1"},
        {5, "2"},
        {7, "2"},
        {9, "yes"},
        {13, "html"},
        {14, "\"\""},
        {14, "1x"},
        {2, "99999999999999999999"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> file = lines;
        file[static_cast<std::size_t>(c.line - 1)] = c.field;
        const SearchSettingsLoad load = ParseSearchSettings(Join(file, 16));
        EXPECT_FALSE(load.complete) << c.line << " " << c.field;
        // Lines before the bad one keep their loaded values, and the bad line and every later one
        // keep their defaults.
        EXPECT_EQ(FormatSearchSettings(load.settings),
                  FormatSearchSettings(ReadUpTo(f.s, c.line - 1)))
            << c.line << " " << c.field;
    }
}

TEST(SearchSettingsFile, FilesThatAreNoSettingsFileGiveTheDefaults) {
    TempDir dir;
    std::string garbage;
    // A fixed pattern of 4096 bytes that forms no settings file.
    for (int k = 0; k < 4096; ++k)
        garbage += static_cast<char>((k * 7919 + k / 13) & 0xFF);
    // A big file made of valid lines is refused by its size alone.
    std::string big = FormatSearchSettings(SearchSettings{});
    // Padding of kMaxSearchSettingsFileSize blanks makes the file larger than the limit, however
    // short the formatted lines are.
    big += std::string(kMaxSearchSettingsFileSize, ' ');
    // A settings file of the index module, whose header differs from the search module's.
    const std::string indexSettings = "\"Trovella -- Settings for Index Module\"\r\n"
                                      "\"proj\"\r\n\"Title\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                      "\"\"\r\n\"\"\r\n\"1000\"\r\n0\r\n0\r\n1\r\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"binary", dir.Write("b.usrs", garbage)},
        {"too large", dir.Write("big.usrs", big)},
        {"index settings", dir.Write("i.usri", indexSettings)},
        {"empty", dir.Write("e.usrs", "")},
        {"missing", dir / "none.usrs"},
        {"folder", dir.path().string()},
        {"device", "/dev/zero"},
        {"no path", ""},
    };
    for (const auto& [name, path] : cases) {
        const SearchSettingsLoad load = LoadSearchSettingsFile(path);
        EXPECT_FALSE(load.complete) << name;
        EXPECT_EQ(FormatSearchSettings(load.settings), FormatSearchSettings(SearchSettings{}))
            << name;
    }
}

// A refused file says why, as the index module's settings files do; a complete one says
// nothing.
TEST(SearchSettingsFile, RefusedFilesSayWhy) {
    TempDir dir;
    const std::string loadError = "Error when attempting to load settings: ";
    const std::string invalid =
        "Invalid input.  Probably this is not a settings file for this search module.";
    // Twenty lines of plain text get the invalid-input message under "Load settings", while an
    // empty or fifteen-line file runs out of input and gets "Load config".
    std::string twentyLines;
    for (int k = 1; k <= 20; ++k)
        twentyLines += "line " + std::to_string(k) + "\r\n";
    const std::vector<std::string> lines = Lines(FormatSearchSettings(SearchSettings{}));
    struct Case {
        const char* name;
        std::string path, message, title;
    };
    const std::vector<Case> cases = {
        {"text", dir.Write("t.txt", twentyLines), invalid, "Load settings"},
        {"fifteen lines", dir.Write("f.usrs", Join(lines, 15)),
         loadError + "Input past end of file", "Load config"},
        {"empty", dir.Write("e.usrs", ""), loadError + "Input past end of file", "Load config"},
        {"missing", dir / "none.usrs", loadError + "No such file or directory", "Load config"},
        {"folder", dir.path().string(), loadError + "Is a directory", "Load config"},
        {"device", "/dev/zero", loadError + kNotRegularFile, "Load config"},
        {"complete", dir.Write("c.usrs", Join(lines, 16)), "", ""},
    };
    for (const Case& c : cases) {
        const SearchSettingsLoad load = LoadSearchSettingsFile(c.path);
        // A message is set exactly when the load is incomplete.
        EXPECT_EQ(load.complete, c.message.empty()) << c.name;
        EXPECT_EQ(load.message, c.message) << c.name;
        EXPECT_EQ(load.title, c.title) << c.name;
    }
}

// A pipe in a settings file's place is refused at once: opening it, or reading it, would
// wait for a writer that never comes.
TEST(SearchSettingsFile, APipeIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string pipe = dir / "pipe.usrs";
    // mkfifo creates a named pipe at the path; a plain open for reading would block until a writer
    // appears, and none ever does here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The load runs through test::InChildWithin with a limit of 20. The lambda returns 0 only for
    // an incomplete load with the not-regular-file message, and -1 from the helper marks a load
    // that waited.
    const int refused = test::InChildWithin(20, [&] {
        const SearchSettingsLoad load = LoadSearchSettingsFile(pipe);
        return !load.complete &&
                       load.message ==
                           std::string("Error when attempting to load settings: ") + kNotRegularFile
                   ? 0
                   : 1;
    });
    EXPECT_EQ(refused, 0) << "-1: the load waited for a writer";
}

TEST(SearchSettingsFile, FailedSaveLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir / "s.usrs";
    SearchSettings good;
    good.indexTitle = "Good";
    // A good file is saved first, so every later failure can be checked against its bytes.
    ASSERT_EQ(WriteSearchSettings(path, good).message(), "");
    const std::string before = ReadAll(path);

    // Values that would shift later lines, or stop a later read, are refused before
    // anything is written.
    const std::string quote = "A double quote (\") cannot be saved in a settings file; ";
    const std::string lineBreak = "A line break cannot be saved in a settings file; ";
    struct Case {
        std::function<void(SearchSettings&)> change;
        std::string want;
    };
    // Double quotes are refused in the quoted text fields and line breaks in any text field.
    // Out-of-range numbers are refused with their value and allowed range named, all with
    // kInvalidInput.
    const std::vector<Case> cases = {
        {[](SearchSettings& s) { s.indexTitle = "The \"best\" books"; },
         quote + "remove it from the index title."},
        {[](SearchSettings& s) { s.maxNumExtracts = "1\""; },
         quote + "remove it from the maximum number of extracts."},
        {[](SearchSettings& s) { s.singleFile = "a\"b.txt"; },
         quote + "remove it from the single indexed file."},
        {[](SearchSettings& s) { s.topFolder = "/a\nb/"; },
         lineBreak + "remove it from the top folder."},
        {[](SearchSettings& s) { s.searchWords = "one\rtwo"; },
         lineBreak + "remove it from the search words."},
        {[](SearchSettings& s) { s.searchType = 3; },
         "The list index of the search type is 3, not 0, 1 or 2."},
        {[](SearchSettings& s) { s.sizeOfExtract = -1; },
         "The list index of the size of extract is -1, not 0 to 8."},
        {[](SearchSettings& s) { s.displayFilepaths = 2; },
         "The value of the check box 'include filepaths in HTML report' is 2, not 0 or 1."},
    };
    for (const Case& c : cases) {
        SearchSettings bad = good;
        c.change(bad);
        const Status refused = WriteSearchSettings(path, bad);
        EXPECT_EQ(refused.message(), kSaveError + c.want);
        EXPECT_EQ(refused.code(), StatusCode::kInvalidInput);
    }
    EXPECT_EQ(ReadAll(path), before);
    // Quotes in the search words, the last line, are written as typed.
    SearchSettings phrase = good;
    phrase.searchWords = "\"exact phrase\"";
    // CheckSearchSettingsWritable checks settings without writing a file, and it accepts quotes in
    // the search words.
    EXPECT_EQ(CheckSearchSettingsWritable(phrase).message(), "");

    // A folder that cannot be written to.
    const std::string file = dir.Write("file.txt", "plain");
    // A path under a plain file fails with the system's error text and kIoError.
    const Status notAFolder = WriteSearchSettings(file + "/x.usrs", good);
    EXPECT_EQ(notAFolder.message(), kSaveError + "Not a directory");
    EXPECT_EQ(notAFolder.code(), StatusCode::kIoError);
    EXPECT_EQ(WriteSearchSettings(dir / "no/such/x.usrs", good).message(),
              kSaveError + "No such file or directory");
    EXPECT_EQ(WriteSearchSettings(dir.path().string(), good).message(),
              kSaveError + "Is a directory");
    EXPECT_EQ(ReadAll(file), "plain");

    // A write that fails half-way (the file size limit stands in for a full disk).
    SearchSettings longer = good;
    // A 300-byte title makes the file larger than the 64-byte size limit set below.
    longer.indexTitle = std::string(300, 't');
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG, reported as "File too
    // large", instead of the signal ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteSearchSettings(path, longer).message();
    // The limit and the handler are restored right after the save and before any check, so nothing
    // later in the run inherits them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, kSaveError + "File too large");
    EXPECT_EQ(ReadAll(path), before);
    // Nothing but the old file and file.txt: the temporary files are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(SearchSettingsFile, DefaultPathIsInTheUserDataFolder) {
    TempDir dir;
    // ScopedEnv points XDG_DATA_HOME at the temporary folder for the test's scope.
    const test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    // The data folder name comes from the program texts, so they are loaded before the path is
    // asked for.
    ASSERT_EQ(LoadProgramTexts(kProgramTextFile).message(), "");
    const std::string path = DefaultSearchSettingsPath();
    EXPECT_EQ(path, dir / (GetText(TextId::DataFolderName) + "/trvls.usrs"));
    // Asking for the default path also creates the data folder.
    EXPECT_TRUE(fs::is_directory(dir / GetText(TextId::DataFolderName)));
}

} // namespace
} // namespace trovella
