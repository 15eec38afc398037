/*
 * Tests the index module's settings file, end to end. FormatIndexSettings turns an IndexSettings
 * into CR LF records and WriteIndexSettings saves them. ParseIndexSettings and
 * LoadIndexSettingsFile read the records back into an IndexSettingsLoad that carries an outcome, a
 * message, a dialog title and the settings. The helpers File, Quoted and FileWith build file bytes
 * record by record, and Tree lays out real folders so that folder records can be checked against
 * the disk. Each load is given the current settings, and the tests check that a refused file hands
 * those back unchanged.
 */
#include "indexing/IndexSettingsFile.h"

#include "base/ProgramTexts.h"
#include "base/RegularFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// Prefixes that load and save messages start with; kInvalid is the whole message for a file that
// is not an index settings file, given with outcome InvalidInput.
const std::string kLoadError = "Error when attempting to load settings: ";
const std::string kSaveError = "Error when attempting to save settings: ";
const std::string kInvalid =
    "Invalid input.  Probably this is not a settings file for this index module.";

// The records of a settings file from record 2 on, each given as it stands in the file.
std::string File(const std::vector<std::string>& records) {
    // Record 1 is the fixed header; every record ends in CR LF, and a record whose value holds CR
    // LF must be passed in already quoted.
    std::string bytes = "\"Trovella -- Settings for Index Module\"\r\n";
    for (const std::string& r : records)
        bytes += r + "\r\n";
    return bytes;
}

// Adds the quotes without escaping anything, so a quote inside s would end the record early;
// writing refuses such values (see FailedSaveLeavesTheOldFile).
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// A file whose records 2 to 12 are the given output folder and top folder with fixed
// other values.
std::string FileWith(const std::string& output, const std::string& top,
                     const std::string& excluded = "", const std::string& included = "",
                     const std::string& check10 = "0", const std::string& minimumSize = "500") {
    // Records in file order: 2 project name, 3 title, 4 excluded file paths, 5 output folder, 6
    // top folder, 7 excluded files, 8 included folders, 9 minimum size, then the unquoted check
    // boxes 10, 11 and 12. check10 goes into record 10 as raw text, so a test can put any bad
    // value there.
    return File({Quoted("proj"), Quoted("T"), Quoted("old"), Quoted(output), Quoted(top),
                 Quoted(excluded), Quoted(included), Quoted(minimumSize), check10, "1", "1"});
}

// A top folder with a.txt, sub/b.txt and the folders sub and sub2; out/ beside it.
struct Tree {
    // top and out keep a trailing slash, the form in which the loader gives back folders that
    // exist.
    TempDir dir;
    std::string top, out;
    // The files and folders are made on disk because loading checks folders and list entries
    // against it; sub2 and out stay empty.
    Tree() {
        dir.Write("top/a.txt", "a");
        dir.Write("top/sub/b.txt", "b");
        fs::create_directories(dir.path() / "top/sub2");
        fs::create_directories(dir.path() / "out");
        top = dir / "top/";
        out = dir / "out/";
    }
};

TEST(IndexSettingsFile, WritesTheTwelveRecordsByteForByte) {
    IndexSettings s;
    s.projectName = "manuals";
    s.title = "Manuals, guides and notes";
    s.excludedFilepaths = "old,draft";
    s.outputFolder = "/out/";
    s.topFolder = "/docs/";
    s.excludedFiles = "a.txt\r\nsub/b.txt";
    s.includedFolders = "sub\r\nsub2";
    // The leading space is kept: the size is written as given, not normalized.
    s.minimumFilesize = " 900";
    s.excludeFilesInTopFolder = 1;
    s.includeSubfoldersOfSubfolders = 0;
    s.excludeSpecialLetters = 1;
    // Each list keeps its CR LF inside one quoted record, and the three check boxes are written
    // unquoted.
    const std::string golden = "\"Trovella -- Settings for Index Module\"\r\n"
                               "\"manuals\"\r\n"
                               "\"Manuals, guides and notes\"\r\n"
                               "\"old,draft\"\r\n"
                               "\"/out/\"\r\n"
                               "\"/docs/\"\r\n"
                               "\"a.txt\r\nsub/b.txt\"\r\n"
                               "\"sub\r\nsub2\"\r\n"
                               "\" 900\"\r\n"
                               "1\r\n"
                               "0\r\n"
                               "1\r\n";
    EXPECT_EQ(FormatIndexSettings(s), golden);
    // Documents add record 13; without them the file is the twelve records of before.
    s.includeDocuments = 1;
    // includeDocuments = 1 appends "1\r\n" as record 13; with 0 there is no record 13 at all.
    EXPECT_EQ(FormatIndexSettings(s), golden + "1\r\n");
    s.includeDocuments = 0;

    TempDir dir;
    const std::string path = dir / "manuals.usri";
    // An empty message means the save succeeded.
    EXPECT_EQ(WriteIndexSettings(path, s).message(), "");
    EXPECT_EQ(ReadAll(path), golden);
    // Only the settings file is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Defaults: empty values as two quotes.
    EXPECT_EQ(
        FormatIndexSettings(IndexSettings{}),
        File({"\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"1000\"", "0", "0", "1"}));
}

// The values hold a comma, a tab, a non-ASCII byte, a list with stray commas and a size with
// spaces; the quoted record form must keep each of them exactly. includeSubfoldersOfSubfolders = 2
// checks the third check-box state.
TEST(IndexSettingsFile, RoundTripKeepsEverySetting) {
    Tree t;
    IndexSettings s;
    s.projectName = "my_files";
    s.title = "Title, with comma\tand tab \xE9";
    s.excludedFilepaths = ",tmp, old ,";
    // Real folders, because loading clears a folder that does not exist and drops list entries not
    // found under top.
    s.outputFolder = t.out;
    s.topFolder = t.top;
    s.excludedFiles = "a.txt\r\nsub/b.txt";
    s.includedFolders = "sub\r\nsub2";
    s.minimumFilesize = " 12 ";
    s.excludeFilesInTopFolder = 1;
    s.includeSubfoldersOfSubfolders = 2;
    s.excludeSpecialLetters = 0;
    const std::string path = t.dir / "s.usri";
    ASSERT_EQ(WriteIndexSettings(path, s).message(), "");
    // Owner read and write only, so that the second save can show these bits survive the replace.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

    // A clean load gives outcome Ok with an empty message and an empty title.
    const IndexSettingsLoad load = LoadIndexSettingsFile(path, IndexSettings{});
    EXPECT_EQ(load.outcome, SettingsLoadOutcome::Ok);
    EXPECT_EQ(load.message, "");
    EXPECT_EQ(load.title, "");
    // Comparing the formatted text compares every field at once, record 13 included.
    EXPECT_EQ(FormatIndexSettings(load.settings), FormatIndexSettings(s));

    // Saving again replaces the file and keeps its permission bits.
    s.title = "Second";
    ASSERT_EQ(WriteIndexSettings(path, s).message(), "");
    EXPECT_EQ(LoadIndexSettingsFile(path, IndexSettings{}).settings.title, "Second");
    // The replaced file keeps the owner-only bits instead of taking the bits of a new file.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(IndexSettingsFile, OutputFolderRecord) {
    Tree t;
    IndexSettings current;
    current.projectName = "cur";
    current.title = "Current";
    current.excludedFilepaths = "mine";
    current.outputFolder = t.out;
    current.topFolder = t.top;
    current.minimumFilesize = "7";

    struct Case {
        std::string record;
        SettingsLoadOutcome outcome;
        std::string wantOutput;
    };
    // The same folder without its trailing slash, to show the slash is added back.
    const std::string outNoSlash = t.out.substr(0, t.out.size() - 1);
    // Expected results: an existing absolute folder, with or without the slash, loads as t.out; an
    // empty or missing absolute folder loads as "" and still gives Ok. A bare name, a drive-letter
    // path or a relative path refuses the whole file as InvalidInput, so current.outputFolder
    // (t.out) stays.
    const std::vector<Case> cases = {
        {t.out, SettingsLoadOutcome::Ok, t.out},
        {outNoSlash, SettingsLoadOutcome::Ok, t.out},
        {"", SettingsLoadOutcome::Ok, ""},
        {"/no/such/folder/", SettingsLoadOutcome::Ok, ""},
        {"Out", SettingsLoadOutcome::InvalidInput, t.out},
        {"D:\\Out\\", SettingsLoadOutcome::InvalidInput, t.out},
        {"out/", SettingsLoadOutcome::InvalidInput, t.out},
    };
    for (const Case& c : cases) {
        // The top folder is an absolute path that does not exist, so it is only cleared and cannot
        // change the outcome.
        const IndexSettingsLoad load =
            ParseIndexSettings(FileWith(c.record, "/no/such/top/"), current);
        EXPECT_EQ(load.outcome, c.outcome) << c.record;
        EXPECT_EQ(load.settings.outputFolder, c.wantOutput) << c.record;
        // On Ok the other records come from the file: "proj" and "500", not current's "cur" and
        // "7".
        if (c.outcome == SettingsLoadOutcome::Ok) {
            EXPECT_EQ(load.settings.projectName, "proj");
            EXPECT_EQ(load.settings.minimumFilesize, "500");
            continue;
        }
        // Refused: nothing of the file is taken, not even the records read before this one.
        EXPECT_EQ(load.message, kInvalid);
        // InvalidInput uses the title "Load settings"; read errors use "Load config" (see
        // ReadErrorsKeepTheCurrentSettings).
        EXPECT_EQ(load.title, "Load settings");
        EXPECT_EQ(FormatIndexSettings(load.settings), FormatIndexSettings(current));
    }
}

TEST(IndexSettingsFile, TopFolderAndItsEntries) {
    Tree t;
    const std::string topNoSlash = t.top.substr(0, t.top.size() - 1);
    struct Case {
        std::string top, excluded, included;
        std::string wantTop, wantExcluded, wantIncluded;
    };
    // Fourth case traced: the spaces around "<top>//" are trimmed and the doubled slash becomes
    // one, giving t.top. The excluded list loses the blank line and " gone.txt ", which does not
    // exist. The included list loses "Sub2", since only sub2 exists under that spelling. Fifth
    // case: "sub" is a folder, not a file, and "gone" is missing, so excluded is ""; "a.txt" is a
    // file, not a folder, and "  " is blank, so included is "".
    const std::vector<Case> cases = {
        // A top folder that no longer exists takes its lists with it.
        {"/no/such/top/", "a.txt", "sub", "", "", ""},
        {"", "a.txt", "sub", "", "", ""},
        {"top/", "a.txt", "sub", "", "", ""},
        // Trimmed, one trailing separator; entries that are gone are dropped.
        {"  " + topNoSlash + "//  ", "a.txt\r\n\r\n gone.txt \r\nsub/b.txt", "sub\r\nSub2\r\nsub2",
         t.top, "a.txt\r\nsub/b.txt", "sub\r\nsub2"},
        {topNoSlash, "sub\r\ngone", "a.txt\r\n  ", t.top, "", ""},
        {t.top, "", "", t.top, "", ""},
    };
    for (const Case& c : cases) {
        const IndexSettingsLoad load =
            ParseIndexSettings(FileWith(t.out, c.top, c.excluded, c.included), IndexSettings{});
        EXPECT_EQ(load.outcome, SettingsLoadOutcome::Ok) << c.top;
        EXPECT_EQ(load.settings.topFolder, c.wantTop) << c.top;
        EXPECT_EQ(load.settings.excludedFiles, c.wantExcluded) << c.top;
        EXPECT_EQ(load.settings.includedFolders, c.wantIncluded) << c.top;
    }

    // The third argument is how many entries to check. With 3, "x" is missing and dropped, two are
    // kept and returned, and "not counted" beyond the count is not kept either.
    std::vector<std::string> list = {"a.txt", "x", "sub/b.txt", "not counted"};
    EXPECT_EQ(DropMissingExcludedFiles(t.top, list, 3), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"a.txt", "sub/b.txt"}));
    // An entry written with "\" (as on Windows) names the same file and keeps its text.
    list = {"sub\\b.txt"};
    // The backslash entry is found as sub/b.txt, counted as kept, and its text is left as written.
    EXPECT_EQ(DropMissingExcludedFiles(t.top, list, 1), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"sub\\b.txt"}));
    list = {"sub", "a.txt"};
    // "a.txt" exists but is a file, so as a subfolder it is dropped.
    EXPECT_EQ(DropMissingSubfolders(t.top, list, 2), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"sub"}));
    // When nothing remains, the list is left holding one empty string, not emptied, and 0 is
    // returned.
    EXPECT_EQ(DropMissingSubfolders(t.top, list = {"gone"}, 1), 0);
    EXPECT_EQ(list, (std::vector<std::string>{""}));
}

TEST(IndexSettingsFile, RecordSyntax) {
    // Quoted records run to the next quote and skip the rest of their line; unquoted
    // ones end at a comma or a line end (CR LF, LF or CR).
    const std::string bytes = "header without quotes\n"
                              "  \"proj\" trailing, \"junk\"\r\n"
                              "\"multi\r\nline\",\"skipped\"\r"
                              "a\n"
                              "\"\"\r\n"
                              "\"\"\r\n\"\"\r\n\"\"\r\n"
                              "1000\r\n"
                              "\"1\"\r\n2 greyed,0";
    const IndexSettingsLoad load = ParseIndexSettings(bytes, IndexSettings{});
    ASSERT_EQ(load.outcome, SettingsLoadOutcome::Ok) << load.message;
    EXPECT_EQ(load.settings.projectName, "proj");
    EXPECT_EQ(load.settings.title, "multi\r\nline");
    EXPECT_EQ(load.settings.excludedFilepaths, "a");
    EXPECT_EQ(load.settings.outputFolder, "");
    EXPECT_EQ(load.settings.topFolder, "");
    EXPECT_EQ(load.settings.minimumFilesize, "1000");
    EXPECT_EQ(load.settings.excludeFilesInTopFolder, 1);
    EXPECT_EQ(load.settings.includeSubfoldersOfSubfolders, 2);
    EXPECT_EQ(load.settings.excludeSpecialLetters, 0);
}

// Record 13 is written only by a project that includes documents. A file without it (one
// written before the option, or with it off) loads as off, whatever the window held.
TEST(IndexSettingsFile, Record13TellsWhetherDocumentsAreIncluded) {
    IndexSettings current;
    // Current has documents on, so a result of 0 must come from the file, not from current.
    current.includeDocuments = 1;
    // Twelve records with empty folders, which load as "" with outcome Ok.
    const std::string twelve = FileWith("", "");
    const struct {
        const char* name;
        std::string bytes;
        int want;
    } cases[] = {
        {"twelve records", twelve, 0},
        {"twelve records, the last without its line end", twelve.substr(0, twelve.size() - 2), 0},
        {"an empty line after them", twelve + "\r\n", 0},
        {"1", twelve + "1\r\n", 1},
        {"1 without a line end", twelve + "1", 1},
        {"0", twelve + "0\r\n", 0},
    };
    for (const auto& c : cases) {
        const IndexSettingsLoad load = ParseIndexSettings(c.bytes, current);
        EXPECT_EQ(load.outcome, SettingsLoadOutcome::Ok) << c.name << ": " << load.message;
        EXPECT_EQ(load.settings.includeDocuments, c.want) << c.name;
        // Size 500 from the file shows each load took the file's records.
        EXPECT_EQ(load.settings.minimumFilesize, "500") << c.name;
    }

    // Saved and loaded again, either way.
    Tree t;
    // Both values are saved and loaded with current set to on, so a loaded 0 can only come from
    // the file.
    for (const int documents : {0, 1}) {
        IndexSettings s;
        s.projectName = "p";
        s.outputFolder = t.out;
        s.topFolder = t.top;
        s.includeDocuments = documents;
        const std::string path = t.dir / "d.usri";
        ASSERT_EQ(WriteIndexSettings(path, s).message(), "");
        const IndexSettingsLoad load = LoadIndexSettingsFile(path, current);
        EXPECT_EQ(load.outcome, SettingsLoadOutcome::Ok) << load.message;
        EXPECT_EQ(load.settings.includeDocuments, documents);
        EXPECT_EQ(FormatIndexSettings(load.settings), FormatIndexSettings(s));
    }
}

// A file refused for a late record gives back the current settings, not the records read
// before the fault nor the defaults.
TEST(IndexSettingsFile, ReadErrorsKeepTheCurrentSettings) {
    // Current differs from the defaults in several fields, so a load that returned the defaults or
    // a partial file would fail the comparison.
    IndexSettings current;
    current.projectName = "cur";
    current.title = "Current";
    current.excludedFilepaths = "mine";
    current.minimumFilesize = "7";
    current.excludeSpecialLetters = 0;
    const std::string eof = kLoadError + "Input past end of file";
    const std::string twelve = FileWith("", "");
    // Cutting at the last "1\r\n", which is record 12, leaves a file that ends after record 11.
    const std::string eleven = twelve.substr(0, twelve.rfind("1\r\n"));
    struct Case {
        const char* name;
        std::string bytes;
        std::string wantMessage;
    };
    // Record 10 takes 0, 1 or 2; a value outside that range, an empty value or text gives this
    // message.
    const std::string badCheck = kLoadError + "Invalid check box value in record 10.";
    const std::string badDocuments = kLoadError + "Invalid check box value in record 13.";
    // A file that ends early gives "Input past end of file"; so do an empty file and one that ends
    // inside an open quote. Each case is a ReadError titled "Load config" that returns current
    // unchanged.
    const std::vector<Case> cases = {
        {"eleven records", eleven, eof},
        {"two lines of text", "line 1\r\nline 2\r\n", eof},
        {"empty file", "", eof},
        {"unclosed quote", File({Quoted("proj"), "\"title"}), eof},
        {"check box 3", FileWith("", "", "", "", "3"), badCheck},
        {"check box -1", FileWith("", "", "", "", "-1"), badCheck},
        {"check box 10", FileWith("", "", "", "", "10"), badCheck},
        {"check box empty", FileWith("", "", "", "", ""), badCheck},
        {"check box text", FileWith("", "", "", "", "yes"), badCheck},
        // Record 13 holds 0 or 1: the documents box is never greyed.
        {"record 13 is 2", twelve + "2\r\n", badDocuments},
        {"record 13 is -1", twelve + "-1\r\n", badDocuments},
        {"record 13 is 11", twelve + "11\r\n", badDocuments},
        {"record 13 is text", twelve + "yes\r\n", badDocuments},
    };
    for (const Case& c : cases) {
        const IndexSettingsLoad load = ParseIndexSettings(c.bytes, current);
        EXPECT_EQ(load.outcome, SettingsLoadOutcome::ReadError) << c.name;
        EXPECT_EQ(load.message, c.wantMessage) << c.name;
        EXPECT_EQ(load.title, "Load config") << c.name;
        EXPECT_EQ(FormatIndexSettings(load.settings), FormatIndexSettings(current)) << c.name;
    }
}

TEST(IndexSettingsFile, MinimumFileSizeIsAWholeNumberOfBytesOrBlank) {
    // Blank values (empty or spaces) and spaces around the digits are valid, and leading zeros are
    // too; a tab is not. 2147483647 is the largest accepted, 2147483648 is refused, and so are
    // signs, exponents, decimal points, inner spaces and letters. A valid value is kept exactly as
    // written, so " 900 " stays " 900 ".
    const struct {
        std::string value;
        bool valid;
    } cases[] = {
        {"0", true},      {"1000", true}, {"2147483647", true},  {"", true},
        {" 900 ", true},  {"007", true},  {"   ", true},         {"12x", false},
        {"-5", false},    {"+5", false},  {"1e9", false},        {"12.5", false},
        {"1 000", false}, {"abc", false}, {"2147483648", false}, {"99999999999", false},
        {"\t900", false},
    };
    // Every invalid value gets this same message, naming record 9, the minimum size.
    const std::string invalid = kLoadError + "Invalid minimum file size in record 9: not a whole "
                                             "number of bytes from 0 to 2147483647.";
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.value + "'");
        const IndexSettingsLoad load =
            ParseIndexSettings(FileWith("", "", "", "", "0", c.value), IndexSettings{});
        IndexSettings s;
        s.minimumFilesize = c.value;
        if (c.valid) {
            EXPECT_EQ(load.outcome, SettingsLoadOutcome::Ok) << load.message;
            EXPECT_EQ(load.settings.minimumFilesize, c.value);
            EXPECT_EQ(CheckIndexSettingsWritable(s).message(), "");
            continue;
        }
        EXPECT_EQ(load.outcome, SettingsLoadOutcome::ReadError);
        EXPECT_EQ(load.message, invalid);
        EXPECT_EQ(load.title, "Load config");
        // On refusal the default settings passed in as current come back.
        EXPECT_EQ(FormatIndexSettings(load.settings), FormatIndexSettings(IndexSettings{}));
        // What a reader refuses is not written either.
        const Status refused = CheckIndexSettingsWritable(s);
        EXPECT_EQ(refused.message(), "The minimum file size " + c.value +
                                         " is not a whole number of bytes from 0 to 2147483647.");
        EXPECT_EQ(refused.code(), StatusCode::kInvalidInput);
    }
}

TEST(IndexSettingsFile, FilesOfTheWrongKind) {
    TempDir dir;
    std::string garbage;
    // 4096 bytes of arbitrary values from a fixed formula, so the test repeats exactly.
    for (int k = 0; k < 4096; ++k)
        garbage += static_cast<char>((k * 7919 + k / 13) & 0xFF);
    // A search module settings file: its first record is quoted like a header, but the file is
    // refused as InvalidInput, not as a read error.
    const std::string searchSettings = "\"Trovella -- Settings for Search Module\"\r\n"
                                       "1\r\n\"\"\r\n4\r\n0\r\n0\r\n1\r\n0\r\n0\r\n"
                                       "\"/x/i_index.trvl\"\r\n\"/x/\"\r\n\"T\"\r\n1\r\n1\r\n"
                                       "\"\"\r\nwords\r\n";
    struct Case {
        const char* name;
        std::string path;
        SettingsLoadOutcome outcome;
        std::string wantMessage;
    };
    // A file that can be read but is not index settings gives InvalidInput with kInvalid. Problems
    // reaching the file give ReadError, with kLoadError before the system's error text. A file one
    // byte over kMaxIndexSettingsFileSize is refused by its size. /dev/zero is refused as not a
    // regular file. The 6-byte name is "/tmp", a NUL and "x", and it gives "No such file or
    // directory".
    const std::vector<Case> cases = {
        {"search module settings", dir.Write("s.usrs", searchSettings),
         SettingsLoadOutcome::InvalidInput, kInvalid},
        {"binary", dir.Write("b.bin", garbage), SettingsLoadOutcome::InvalidInput, kInvalid},
        {"too large", dir.Write("big.usri", std::string(kMaxIndexSettingsFileSize + 1, '"')),
         SettingsLoadOutcome::ReadError,
         kLoadError + "The file is too large to be a settings file."},
        {"missing", dir / "none.usri", SettingsLoadOutcome::ReadError,
         kLoadError + "No such file or directory"},
        {"folder", dir.path().string(), SettingsLoadOutcome::ReadError,
         kLoadError + "Is a directory"},
        {"device", "/dev/zero", SettingsLoadOutcome::ReadError, kLoadError + kNotRegularFile},
        {"name with NUL", std::string("/tmp\0x", 6), SettingsLoadOutcome::ReadError,
         kLoadError + "No such file or directory"},
    };
    for (const Case& c : cases) {
        const IndexSettingsLoad load = LoadIndexSettingsFile(c.path, IndexSettings{});
        EXPECT_EQ(load.outcome, c.outcome) << c.name;
        EXPECT_EQ(load.message, c.wantMessage) << c.name;
    }

    // Paths that hold a NUL name nothing, even when the part before it is a folder.
    const std::string tmpNul("/tmp\0x", 6);
    // A NUL in the output folder refuses the file, while a NUL in the top folder only clears it
    // and its excluded list "a", leaving the outcome Ok.
    EXPECT_EQ(ParseIndexSettings(FileWith(tmpNul, ""), {}).outcome,
              SettingsLoadOutcome::InvalidInput);
    const IndexSettingsLoad load = ParseIndexSettings(FileWith("", tmpNul, "a"), {});
    EXPECT_EQ(load.outcome, SettingsLoadOutcome::Ok);
    EXPECT_EQ(load.settings.topFolder, "");
    EXPECT_EQ(load.settings.excludedFiles, "");
}

// A pipe in a settings file's place is refused at once: opening it, or reading it, would
// wait for a writer that never comes.
TEST(IndexSettingsFile, APipeIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string pipe = dir / "pipe.usri";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The load runs in a child so that a blocking open or read cannot hang the test; as the
    // failure message states, -1 means the load waited for a writer, and 1 means a wrong outcome
    // or message.
    const int refused = test::InChildWithin(20, [&] {
        const IndexSettingsLoad load = LoadIndexSettingsFile(pipe, IndexSettings{});
        return load.outcome == SettingsLoadOutcome::ReadError &&
                       load.message == kLoadError + kNotRegularFile
                   ? 0
                   : 1;
    });
    EXPECT_EQ(refused, 0) << "-1: the load waited for a writer";
}

TEST(IndexSettingsFile, FailedSaveLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir / "s.usri";
    IndexSettings good;
    good.title = "Good";
    ASSERT_EQ(WriteIndexSettings(path, good).message(), "");
    // The good file's bytes, compared after each refused save below.
    const std::string before = ReadAll(path);

    // Values that the file cannot hold are refused before anything is written.
    IndexSettings quoted = good;
    quoted.title = "The \"best\" manuals";
    const std::string quote = "A double quote (\") cannot be saved in a settings file; ";
    // The quote check names the field in its message, with code kInvalidInput.
    const Status refused = WriteIndexSettings(path, quoted);
    EXPECT_EQ(refused.message(), kSaveError + quote + "remove it from the title.");
    EXPECT_EQ(refused.code(), StatusCode::kInvalidInput);
    quoted = good;
    // Quotes are checked in the lists too, not only in single-line values.
    quoted.excludedFiles = "a.txt\r\nb\"c.txt";
    EXPECT_EQ(WriteIndexSettings(path, quoted).message(),
              kSaveError + quote + "remove it from the excluded files.");
    IndexSettings badCheck = good;
    // 'exclude special letters' accepts 0, 1 or 2; 'include documents' accepts only 0 or 1.
    badCheck.excludeSpecialLetters = 5;
    EXPECT_EQ(WriteIndexSettings(path, badCheck).message(),
              kSaveError + "The value of the check box 'exclude special letters' is 5, not 0, "
                           "1 or 2.");
    badCheck = good;
    badCheck.includeDocuments = 2;
    EXPECT_EQ(WriteIndexSettings(path, badCheck).message(),
              kSaveError + "The value of the check box 'include documents' is 2, not 0 or 1.");
    // None of the refused saves changed the file.
    EXPECT_EQ(ReadAll(path), before);

    // A folder that cannot be written to.
    const std::string file = dir.Write("file.txt", "plain");
    // A path through a regular file fails with the system's "Not a directory" and code kIoError; a
    // missing parent folder is not created.
    const Status notAFolder = WriteIndexSettings(file + "/x.usri", good);
    EXPECT_EQ(notAFolder.message(), kSaveError + "Not a directory");
    EXPECT_EQ(notAFolder.code(), StatusCode::kIoError);
    EXPECT_EQ(WriteIndexSettings(dir / "no/such/x.usri", good).message(),
              kSaveError + "No such file or directory");
    // The file used as a folder is left as it was.
    EXPECT_EQ(ReadAll(file), "plain");

    // A write that fails half-way (the file size limit stands in for a full disk).
    IndexSettings longer = good;
    // A 300-byte title makes the file longer than the 64-byte limit set below, so the write fails
    // after it has begun.
    longer.title = std::string(300, 't');
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64;
    // SIGXFSZ is ignored so that going over the limit makes the write return "File too large"
    // instead of ending the process. The old limit and handler are put back right after the write,
    // before any check that could stop the test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteIndexSettings(path, longer).message();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, kSaveError + "File too large");
    // The old file is unchanged, and the count below shows that the file written for the save was
    // removed.
    EXPECT_EQ(ReadAll(path), before);
    // Nothing but the old file and file.txt: the temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(IndexSettingsFile, DefaultPathIsInTheUserDataFolder) {
    TempDir dir;
    // XDG_DATA_HOME points at dir while xdg lives, so the default path falls under it.
    const test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    // The program texts must be loaded first, because the folder name comes from
    // GetText(TextId::DataFolderName).
    ASSERT_EQ(LoadProgramTexts(kProgramTextFile).message(), "");
    const std::string path = DefaultIndexSettingsPath();
    EXPECT_EQ(path, dir / (GetText(TextId::DataFolderName) + "/trvli.usri"));
    // Asking for the default path also creates its folder.
    EXPECT_TRUE(fs::is_directory(dir / GetText(TextId::DataFolderName)));
}

} // namespace
} // namespace trovella
