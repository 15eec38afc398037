// The index's companion: a search answers the same with it, without it and with one a
// search made; what the lists show of an unchanged file comes from it; and a damaged or
// changed index, data file or companion is told, never answered from.

#include "indexing/Companion.h"

#include "base/OutputLock.h"
#include "indexing/IndexRun.h"
#include "reports/TextReport.h"
#include "search/FileListing.h"
#include "search/IndexLoading.h"
#include "search/IndexVerification.h"
#include "search/WordSearch.h"
#include "tests/indexing/RunProject.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedHost;
using test::TempDir;

void FlipByte(const std::string& path, std::uint64_t at) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(f.get());
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 0x10));
}

struct Project : test::RunProject {
    std::string indexFile = IndexPath();
    std::string dataFile = DataPath();
    std::string companion = out + "/proj_companion.trvl";

    void Index() const {
        IndexRunRequest request = Request();
        request.storeSettle = std::chrono::nanoseconds(0); // the tests set the times apart
        ScriptedHost host;
        host.answers.assign(2, MsgAnswer::Yes);
        RunControl control;
        ASSERT_EQ(StartIndexRun(request, host, control).end, IndexRunEnd::Completed);
    }
    SearchRequest Request(const std::string& words, SearchType type, bool sort = false) const {
        SearchRequest r;
        r.indexFile = indexFile;
        r.topFolder = top + "/";
        r.searchWordsText = words;
        r.type = type;
        r.sortMatches = sort;
        r.windowCaption = "Search";
        return r;
    }
    using RunProject::Request;
};

// What a user sees of a search: the results box, the count, the text report.
struct Seen {
    SearchEnd end = SearchEnd::Refused;
    std::string results, count, report;
    std::vector<test::ScriptedHost::Shown> messages;
};

Seen SearchOnce(const SearchRequest& request) {
    ScriptedHost host;
    RunControl control;
    SearchSession session;
    session.copyCompanion = false;
    Searcher searcher(session, host, control);
    Seen seen;
    seen.end = searcher.ClickSearch(request).end;
    seen.results = session.resultsText;
    seen.count = session.numFilesFoundText;
    seen.messages = host.messages;
    if (session.numFilesFound > 0) {
        StringReportDisplay display;
        ShowTextReport(request, session.results, -1, display, host);
        seen.report = display.text;
    }
    return seen;
}

// Random trees of web pages and text files: every search, listing and report is the
// same from the index run's companion, from none (the index file read) and from the
// companion that search made.
TEST(Companion, SearchesListingsAndReportsAreTheSameWithOrWithoutIt) {
    std::mt19937 rng(11);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::vector<std::string> vocabulary = {"apple", "pear",  "plum",  "caf\xe9", "fig",
                                                 "kiwi",  "lemon", "apply", "date",    "applet"};
    auto words = [&](std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i)
            t += vocabulary[pick(vocabulary.size())] + (pick(5) == 0 ? "\r\n" : " ");
        return t;
    };
    const std::vector<std::pair<std::string, SearchType>> queries = {
        {"apple", SearchType::AnyWord},          {"pear plum", SearchType::AllWords},
        {"apple pear", SearchType::ExactPhrase}, {"app*", SearchType::AnyWord},
        {"kiwi lemon", SearchType::AnyWord},     {"nothing", SearchType::AnyWord}};
    for (int tree = 0; tree < 3; ++tree) {
        SCOPED_TRACE("tree " + std::to_string(tree));
        Project p;
        for (int i = 0; i < 12; ++i) {
            const std::string name = (i % 2 ? "sub/" : "") + std::string("f") + std::to_string(i);
            if (pick(2))
                p.Write(name + ".html", "<html><head><title>" + words(2) +
                                            "</title><meta name=\"description\" content=\"" +
                                            words(3) + "\"></head><body>" + words(20) +
                                            "</body></html>\r\n");
            else
                p.Write(name + ".txt", words(1 + pick(30)));
            test::SetModified(p.Path(name) + (fs::exists(p.Path(name) + ".txt") ? ".txt" : ".html"),
                              1000000000 + i);
        }
        p.Index();
        ASSERT_TRUE(fs::exists(p.companion));
        std::vector<std::vector<Seen>> seen(3);
        std::vector<std::vector<std::string>> listings(3);
        for (int way = 0; way < 3; ++way) {
            if (way == 1) {
                ASSERT_TRUE(fs::remove(p.companion)); // the search reads the index file
            }
            for (const auto& [text, type] : queries)
                for (const bool sort : {false, true})
                    seen[way].push_back(SearchOnce(p.Request(text, type, sort)));
            ScriptedHost host;
            LoadedIndex index;
            IndexLoadRequest load;
            load.indexFile = p.indexFile;
            ASSERT_TRUE(LoadIndex(load, host, index));
            for (const ListOrder order : {ListOrder::ByFolder, ListOrder::Alphabetically})
                for (const std::string& line : ListingLines(ListIndexedFiles(index, order)))
                    listings[way].push_back(line);
            ASSERT_TRUE(fs::exists(p.companion)); // the search made it
        }
        for (std::size_t q = 0; q < seen[0].size(); ++q) {
            SCOPED_TRACE("query " + std::to_string(q));
            for (int way = 1; way < 3; ++way) {
                EXPECT_EQ(seen[way][q].end, SearchEnd::Finished);
                EXPECT_EQ(seen[way][q].results, seen[0][q].results);
                EXPECT_EQ(seen[way][q].count, seen[0][q].count);
                EXPECT_EQ(seen[way][q].report, seen[0][q].report);
            }
        }
        EXPECT_EQ(listings[1], listings[0]);
        EXPECT_EQ(listings[2], listings[0]);
        EXPECT_TRUE(VerifyIndex(p.indexFile).sound);
    }
}

// The companion at path written again with change applied to its parts (and its checksums
// made anew): what an index run could have written.
void RewriteCompanion(const std::string& path, const std::function<void(CompanionParts&)>& change) {
    const std::string bytes = ReadAll(path);
    Companion c;
    ASSERT_TRUE(c.Parse(bytes));
    CompanionParts parts;
    parts.index = c.Index();
    parts.textLength = c.TextLength();
    parts.title = c.Title();
    parts.topFolder = c.TopFolder();
    for (std::size_t i = 0; i < c.NumFiles(); ++i) {
        parts.files.push_back(c.File(i));
        c.Head(i, parts.heads.emplace_back());
    }
    for (std::size_t k = 0; k < c.NumWords(); ++k)
        parts.lexicon.emplace_back(c.Word(k), c.WordRow(k));
    for (std::uint32_t row = 1; c.HasRowChecks() && row <= c.NumWords(); ++row)
        parts.rowChecks.push_back(c.RowCheck(row));
    change(parts);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << BuildCompanion(parts);
}

// The title of a file that is as the index run read it comes from the companion; once its
// stamp changes, even with its size and modification time as they were, from the file.
TEST(Companion, TitlesOfUnchangedFilesComeFromIt) {
    Project p;
    const std::string page = p.Write("a.html", "<html><head><title>First</title></head>"
                                               "<body>apple</body></html>\r\n");
    test::SetModified(page, 1000000000);
    p.Index();
    RewriteCompanion(p.companion, [](CompanionParts& parts) {
        ASSERT_TRUE(parts.heads.at(0).read);
        parts.heads[0].head.title = "Kept";
    });
    EXPECT_EQ(SearchOnce(p.Request("apple", SearchType::AnyWord)).results.substr(0, 5), "Kept\r");
    // The same size and time, another title: its change time tells.
    p.Write("a.html", "<html><head><title>Other</title></head><body>apple</body></html>\r\n");
    test::SetModified(page, 1000000000);
    EXPECT_EQ(SearchOnce(p.Request("apple", SearchType::AnyWord)).results.substr(0, 5), "Other");
}

// A run of another top folder into the same index file replays files from the store, but
// a head of the last companion is taken only for the same top folder and the whole stamp:
// two files of one relative path, size and time are still two files.
TEST(Companion, HeadsComeOnlyFromTheSameTopFolderAndFile) {
    Project p;
    const std::string page = "<html><head><title>Chapter %</title></head><body>apple</body></html>";
    const std::string text = "Opening % apple\r\n";
    for (const char* folder : {"", "sub/"})
        for (const std::string& t : {page, text}) {
            std::string bytes = t;
            bytes.replace(bytes.find('%'), 1, *folder ? "2" : "1");
            const std::string name = folder + std::string(t == page ? "index.htm" : "a.txt");
            test::SetModified(p.Write(name, bytes), 1000000000);
        }
    p.settings.includedFolders = "sub";
    p.Index();
    p.settings.topFolder = p.top + "/sub/";
    p.settings.includedFolders.clear();
    p.Index();
    SearchRequest r = p.Request("apple", SearchType::AnyWord);
    r.topFolder = p.top + "/sub/";
    const Seen seen = SearchOnce(r);
    EXPECT_EQ(seen.count, "Number of files found with matches: 2");
    EXPECT_NE(seen.results.find("Chapter 2\r\n"), std::string::npos) << seen.results;
    EXPECT_NE(seen.results.find("\"Opening 2 apple\"\r\n"), std::string::npos) << seen.results;
}

// Each kind of damage or change, as a search and trvl verify meet it.
TEST(Companion, DamageIsToldNeverAnswered) {
    struct Case {
        const char* name;
        std::function<void(const Project&)> change;
        SearchEnd end;
        std::string message;  // the start of the one message; "" for none
        std::string verified; // a piece of verify's fault; "" when it finds the index sound
    };
    const std::vector<Case> cases = {
        {"index file cut short",
         [](const Project& p) { fs::resize_file(p.indexFile, fs::file_size(p.indexFile) - 7); },
         SearchEnd::NotLoaded, "The index file ", "cannot be decompressed"},
        {"index file bit flipped", [](const Project& p) { FlipByte(p.indexFile, 60); },
         SearchEnd::NotLoaded, "The index file ", "index file"},
        {"data file bit flipped",
         [](const Project& p) {
             // The row of "apple", the only word of every file.
             FlipByte(p.dataFile, 1);
         },
         SearchEnd::Failed, "The data file ", "is damaged"},
        {"companion bit flipped",
         [](const Project& p) { FlipByte(p.companion, fs::file_size(p.companion) - 3); },
         SearchEnd::Finished, "", "companion file"},
        {"companion cut short",
         [](const Project& p) { fs::resize_file(p.companion, fs::file_size(p.companion) / 2); },
         SearchEnd::Finished, "", "companion file"},
        {"index copied with new times",
         [](const Project& p) { test::SetModified(p.indexFile, 1500000000); }, SearchEnd::Finished,
         "", ""},
        {"indexed again", [](const Project& p) { p.Index(); }, SearchEnd::Finished, "", ""},
        {"index and companion copied with their times",
         [](const Project& p) {
             for (const std::string& file : {p.indexFile, p.companion}) {
                 const auto time = fs::last_write_time(file);
                 fs::copy_file(file, file + ".copy");
                 fs::last_write_time(file + ".copy", time);
                 fs::rename(file + ".copy", file);
             }
         },
         SearchEnd::Finished, "", ""},
        {"another index of the same size and time in its place",
         [](const Project& p) {
             Project other;
             other.Write("a.txt", "apply\r\n");
             other.Write("b.txt", "apply apply\r\n");
             other.Index();
             ASSERT_EQ(fs::file_size(other.indexFile), fs::file_size(p.indexFile));
             const auto time = fs::last_write_time(p.indexFile);
             fs::copy_file(other.indexFile, p.indexFile, fs::copy_options::overwrite_existing);
             fs::last_write_time(p.indexFile, time);
         },
         SearchEnd::NotLoaded, "The index file ", "does not match its companion"},
        {"another index copied over one whose companion a search made",
         [](const Project& p) {
             fs::remove(p.companion);
             SearchOnce(p.Request("apple", SearchType::AnyWord)); // makes one
             Project other; // the same answer for "apple", another index text
             other.Write("a.txt", "apple\r\n");
             other.Write("b.txt", "apple apple kiwi\r\n");
             other.Index();
             fs::copy_file(other.indexFile, p.indexFile, fs::copy_options::overwrite_existing);
             fs::copy_file(other.dataFile, p.dataFile, fs::copy_options::overwrite_existing);
         },
         SearchEnd::Finished, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.Write("a.txt", "apple\r\n");
        p.Write("b.txt", "apple apple\r\n");
        p.Index();
        const Seen before = SearchOnce(p.Request("apple", SearchType::AnyWord));
        ASSERT_EQ(before.count, "Number of files found with matches: 2");
        c.change(p);

        const IndexVerification verified = VerifyIndex(p.indexFile);
        EXPECT_EQ(verified.sound, c.verified.empty());
        std::string faults;
        for (const IndexFinding& f : verified.findings)
            if (f.fault)
                faults += f.text + "\n";
        if (!c.verified.empty()) {
            EXPECT_NE(faults.find(c.verified), std::string::npos) << faults;
        }

        const Seen after = SearchOnce(p.Request("apple", SearchType::AnyWord));
        EXPECT_EQ(after.end, c.end);
        if (c.message.empty()) {
            EXPECT_TRUE(after.messages.empty());
            EXPECT_EQ(after.results, before.results);
            // What the search found damaged or stale, it made again.
            EXPECT_TRUE(VerifyIndex(p.indexFile).sound);
        } else {
            ASSERT_EQ(after.messages.size(), 1u);
            EXPECT_EQ(after.messages[0].text.substr(0, c.message.size()), c.message);
            EXPECT_EQ(after.messages[0].icon, MsgIcon::Critical);
        }
    }
}

// The companion an index run wrote outlives what a search makes again: a copied index file
// whose data file is made anew keeps it (and stays proven whole), and a run that finds
// nothing changed writes its own in place of one a search made.
TEST(Companion, TheRunsCompanionIsKeptAndMadeAgain) {
    Project p;
    p.Write("a.txt", "apple\r\n");
    p.Write("b.txt", "apple apple\r\n");
    p.Index();
    const Seen before = SearchOnce(p.Request("apple", SearchType::AnyWord));
    test::SetModified(p.indexFile, 1500000000); // copied with new times, without its data file
    fs::remove(p.dataFile);
    const Seen after = SearchOnce(p.Request("apple", SearchType::AnyWord));
    EXPECT_EQ(after.end, SearchEnd::Finished);
    EXPECT_TRUE(after.messages.empty());
    EXPECT_EQ(after.results, before.results);
    IndexVerification verified = VerifyIndex(p.indexFile);
    EXPECT_TRUE(verified.sound);
    EXPECT_TRUE(verified.proven);

    p.Index(); // outputs the next run finds as it left them
    fs::remove(p.companion);
    SearchOnce(p.Request("apple", SearchType::AnyWord)); // makes one from the index text
    ASSERT_FALSE(VerifyIndex(p.indexFile).proven);
    p.Index();
    verified = VerifyIndex(p.indexFile);
    EXPECT_TRUE(verified.sound);
    EXPECT_TRUE(verified.proven);
}

// The rows an index text gives are held against the row checks of its run's companion when
// the data file is made from them: an index file changed in place with its stamp kept (a
// write through a shared map) is told, its first row and its last alike.
TEST(Companion, RowsOfTheIndexTextAreHeldAgainstItsRowChecks) {
    for (const char* row : {"first", "last", "one more"}) {
        SCOPED_TRACE(row);
        Project p;
        p.Write("a.txt", "apple kiwi\r\n");
        p.Write("b.txt", "apple fig\r\n");
        p.Index();
        RewriteCompanion(p.companion, [&](CompanionParts& parts) {
            ASSERT_EQ(parts.rowChecks.size(), 3u);
            if (row == std::string("one more")) {
                parts.lexicon.emplace_back("plum", 4);
                parts.rowChecks.push_back(parts.rowChecks.back());
            } else {
                (row == std::string("last") ? parts.rowChecks.back() : parts.rowChecks.front()) ^=
                    1;
            }
        });
        fs::remove(p.dataFile);
        const Seen seen = SearchOnce(p.Request("apple", SearchType::AnyWord));
        EXPECT_EQ(seen.end, SearchEnd::NotLoaded);
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].text, CompanionMismatchText(p.indexFile));
    }
}

// An index file copied over the one a search is loading (a copy takes no lock): the
// companion that search built from the text it read is not kept for the new file, whose
// next search answers from it.
TEST(Companion, AnIndexCopiedInDuringALoadGetsNoCompanionOfTheOldText) {
    Project p;
    p.Write("a.txt", "apple\r\n");
    p.Write("b.txt", "apple apple\r\n");
    p.Index();
    Project other;
    other.Write("a.txt", "pear plum\r\n");
    other.Write("b.txt", "pear\r\n");
    other.Index();
    fs::remove(p.companion);
    fs::remove(p.dataFile);
    {
        ScriptedHost host;
        bool copied = false;
        host.onYield = [&] { // while the data file is made from the old text
            if (!std::exchange(copied, true))
                fs::copy_file(other.indexFile, p.indexFile, fs::copy_options::overwrite_existing);
        };
        RunControl control;
        SearchSession session;
        session.copyCompanion = false;
        Searcher searcher(session, host, control);
        EXPECT_EQ(searcher.ClickSearch(p.Request("apple", SearchType::AnyWord)).end,
                  SearchEnd::Finished);
        ASSERT_TRUE(copied);
    }
    const Seen seen = SearchOnce(p.Request("pear", SearchType::AnyWord));
    EXPECT_EQ(seen.end, SearchEnd::Finished);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_EQ(seen.count, "Number of files found with matches: 2");
}

// While an index run holds the files, a companion that no longer matches may be the old one
// of the files being replaced: the search says so instead of calling the index damaged.
TEST(Companion, AnIndexRunWritingTheFilesIsToldAsSuch) {
    Project p;
    p.Write("a.txt", "apple\r\n");
    p.Index();
    test::SetModified(p.indexFile, 1500000000);
    OutputLock run;
    ASSERT_EQ(run.TryLock(p.indexFile), OutputLock::Result::Locked);
    const Seen seen = SearchOnce(p.Request("apple", SearchType::AnyWord));
    EXPECT_EQ(seen.end, SearchEnd::NotLoaded);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0].text, kIndexBeingWrittenText);
    run.Unlock();
    EXPECT_EQ(SearchOnce(p.Request("apple", SearchType::AnyWord)).end, SearchEnd::Finished);
}

// A window keeps its index loaded between searches: an index run that replaced the files
// since makes the next search load them anew, never read the new data file through the
// old lexicon.
TEST(Companion, AnIndexReplacedWhileLoadedIsLoadedAgain) {
    Project p;
    p.Write("a.txt", "apple pear\r\n");
    p.Index();
    ScriptedHost host;
    RunControl control;
    SearchSession session;
    Searcher searcher(session, host, control);
    ASSERT_EQ(searcher.ClickSearch(p.Request("pear", SearchType::AnyWord)).end,
              SearchEnd::Finished);
    EXPECT_EQ(session.numFilesFound, 1);
    p.Write("b.txt", "kiwi plum fig pear\r\n"); // new words come first in the lexicon
    p.Write("c.txt", "pear\r\n");
    p.Index();
    ASSERT_EQ(searcher.ClickSearch(p.Request("pear", SearchType::AnyWord)).end,
              SearchEnd::Finished);
    EXPECT_EQ(session.numFilesFound, 3);
    EXPECT_TRUE(host.messages.empty());
}

// A block of a large companion is checked when it is first read: a damaged one marks the
// companion and reads as nothing, and the search that met it runs again on a companion
// made anew from the index file.
TEST(Companion, ADamagedBlockIsFoundWhenItIsRead) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i)
        names.push_back("folder/file" + std::to_string(10000 + i) + ".txt");
    CompanionParts parts;
    parts.files.assign(names.begin(), names.end());
    std::string bytes = BuildCompanion(parts);
    Companion whole;
    ASSERT_TRUE(whole.Parse(bytes));
    ASSERT_TRUE(whole.Verify());
    const std::size_t last = names.size() - 1;
    // A byte of the last file's name, far from the first blocks.
    const std::size_t at = bytes.find(names[last]);
    ASSERT_NE(at, std::string::npos);
    ASSERT_GT(at, 3u * 4096);
    bytes[at] ^= 0x10;
    Companion damaged;
    ASSERT_TRUE(damaged.Parse(bytes));
    EXPECT_EQ(damaged.File(0), names[0]);
    EXPECT_FALSE(damaged.Damaged());
    EXPECT_EQ(damaged.File(last), "");
    EXPECT_TRUE(damaged.Damaged());
    EXPECT_FALSE(damaged.Verify());

    Project p;
    for (int i = 0; i < 300; ++i)
        p.Write("file" + std::to_string(i) + ".txt", "apple word" + std::to_string(i) + "\r\n");
    p.Index();
    const Seen before = SearchOnce(p.Request("apple", SearchType::AnyWord));
    ASSERT_GT(fs::file_size(p.companion), 4u * 4096);
    FlipByte(p.companion, fs::file_size(p.companion) / 2);
    const Seen after = SearchOnce(p.Request("apple", SearchType::AnyWord));
    EXPECT_EQ(after.end, SearchEnd::Finished);
    EXPECT_TRUE(after.messages.empty());
    EXPECT_EQ(after.results, before.results);
    EXPECT_TRUE(VerifyIndex(p.indexFile).sound);
}

// A damaged block met only when a search word's row check is read: the search runs again
// on a companion made anew from the index file, and never blames the data file.
TEST(Companion, ADamagedRowCheckIsFoundWhenTheRowIsRead) {
    const auto word = [](int i) { // words of letters only, one per number
        std::string w = "q";
        for (int k = 0; k < 3; ++k, i /= 26)
            w += static_cast<char>('a' + i % 26);
        return w;
    };
    Project p;
    for (int i = 0; i < 300; ++i) {
        std::string text = "apple";
        for (int k = 0; k < 5; ++k) // k + 1 times: no two rows alike
            for (int n = 0; n <= k; ++n)
                text += " " + word(5 * i + k);
        p.Write("file" + std::to_string(i) + ".txt", text + "\r\n");
    }
    p.Index();
    // The word whose row lies in the middle of the row checks, far from the blocks a load
    // reads.
    const std::string bytes = ReadAll(p.companion);
    Companion c;
    ASSERT_TRUE(c.Parse(bytes));
    ASSERT_GT(c.NumWords(), 1400u);
    std::string searched;
    std::uint64_t check = 0;
    for (std::size_t k = 0; k < c.NumWords(); ++k)
        if (c.WordRow(k) == c.NumWords() / 2) {
            searched = c.Word(k);
            check = c.RowCheck(c.WordRow(k));
        }
    ASSERT_FALSE(searched.empty());
    const std::string stored(reinterpret_cast<const char*>(&check), 8); // little-endian
    const std::size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(stored, at + 1), std::string::npos);

    const Seen before = SearchOnce(p.Request(searched, SearchType::AnyWord));
    ASSERT_EQ(before.count, "Number of files found with matches: 1");
    FlipByte(p.companion, at);
    const Seen after = SearchOnce(p.Request(searched, SearchType::AnyWord));
    EXPECT_EQ(after.end, SearchEnd::Finished);
    EXPECT_TRUE(after.messages.empty());
    EXPECT_EQ(after.results, before.results);
}

} // namespace
} // namespace trovella
