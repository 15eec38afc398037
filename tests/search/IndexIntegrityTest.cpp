// What a search answers from: the data file its load checked, read through the descriptor
// it checked, and only rows whose checksums it holds; damage of the index text that its
// format lets be seen is refused; and trvl verify checks every row and says what it
// cannot prove.

#include "base/SqueezeBinding.h"
#include "indexing/Companion.h"
#include "indexing/IndexRun.h"
#include "search/IndexLoading.h"
#include "search/IndexVerification.h"
#include "search/WordSearch.h"
#include "tests/indexing/RunProject.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedHost;

// Four files, four words: ids by first appearance grape 1, kiwi 2, lemon 3, fig 4; the
// rows of the data file are "255,0,255,0", "255,255,-2", "255,255,0,255", "-3,128".
struct Project : test::RunProject {
    std::string indexFile = IndexPath();
    std::string dataFile = DataPath();
    std::string companion = out + "/proj_companion.trvl";

    Project() {
        Write("a.txt", "grape kiwi lemon\r\n");
        Write("b.txt", "kiwi lemon\r\n");
        Write("c.txt", "grape\r\n");
        Write("d.txt", "fig lemon lemon\r\n");
        IndexRunRequest request = Request();
        ScriptedHost host;
        RunControl control;
        EXPECT_EQ(StartIndexRun(request, host, control).end, IndexRunEnd::Completed);
    }
    SearchRequest Search(const std::string& words, SearchType type, bool sort = false) const {
        SearchRequest r;
        r.indexFile = indexFile;
        r.topFolder = top + "/";
        r.searchWordsText = words;
        r.type = type;
        r.sortMatches = sort;
        r.windowCaption = "Search";
        return r;
    }
    // The searches whose answers the tests compare: every row is read by one of them.
    std::vector<SearchRequest> Searches() const {
        return {Search("grape kiwi", SearchType::AllWords),
                Search("lemon", SearchType::AnyWord, true),
                Search("fig grape", SearchType::AnyWord)};
    }
};

struct Seen {
    SearchEnd end = SearchEnd::Refused;
    std::string results;
    std::vector<ScriptedHost::Shown> messages;
};

// One search as trvl makes it: a session of its own, the companion mapped.
Seen SearchOnce(const SearchRequest& request) {
    ScriptedHost host;
    RunControl control;
    SearchSession session;
    session.copyCompanion = false;
    Searcher searcher(session, host, control);
    Seen seen;
    seen.end = searcher.ClickSearch(request).end;
    seen.results = session.resultsText;
    seen.messages = host.messages;
    return seen;
}

std::vector<Seen> SearchAll(const Project& p) {
    std::vector<Seen> seen;
    for (const SearchRequest& r : p.Searches())
        seen.push_back(SearchOnce(r));
    return seen;
}

// Either the same answers as before, or a search that told why it could not answer: never
// a listing from data that is not the index's.
void ExpectRightOrTold(const std::vector<Seen>& seen, const std::vector<Seen>& right) {
    ASSERT_EQ(seen.size(), right.size());
    for (std::size_t q = 0; q < seen.size(); ++q) {
        SCOPED_TRACE("search " + std::to_string(q));
        if (seen[q].end == SearchEnd::Finished) {
            EXPECT_TRUE(seen[q].messages.empty());
            EXPECT_EQ(seen[q].results, right[q].results);
        } else {
            EXPECT_TRUE(seen[q].end == SearchEnd::Failed || seen[q].end == SearchEnd::NotLoaded);
            EXPECT_EQ(seen[q].messages.size(), 1u);
        }
    }
}

void Replace(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".new";
    std::ofstream(temporary, std::ios::binary) << bytes;
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0);
}

void OverwriteInPlace(const std::string& path, std::uint64_t at, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The index text in a compressed index file at path, as the index run leaves it.
void WriteIndexText(const std::string& path, const std::string& text) {
    const std::string source = path + ".txt";
    std::ofstream(source, std::ios::binary) << text;
    const SqueezeApi* squeeze = nullptr;
    ASSERT_TRUE(BindSqueeze(squeeze).ok());
    ASSERT_NE(squeeze->alb(), 0);
    EXPECT_GE(squeeze->cf(source.c_str(), path.c_str(), 0), 0);
    squeeze->dalb();
    fs::remove(source);
}

// How the index's companion stands when the search begins.
struct CompanionState {
    const char* name;
    std::function<void(const Project&)> make;
};

std::vector<CompanionState> CompanionStates() {
    return {
        {"the companion of the index run", [](const Project&) {}},
        {"a companion a search made",
         [](const Project& p) {
             fs::remove(p.companion);
             SearchOnce(p.Search("kiwi", SearchType::AnyWord));
             ASSERT_TRUE(fs::exists(p.companion));
         }},
        {"no companion (the index and data files copied without it)",
         [](const Project& p) { fs::remove(p.companion); }},
        {"a companion without row checks, as a search of an earlier version made",
         [](const Project& p) {
             CompanionParts parts;
             ASSERT_TRUE(MarkIndexFile(p.indexFile, parts.index, true));
             parts.textLength = test::Decompress(p.indexFile).size();
             parts.title = "Test title";
             const std::vector<std::string_view> files = {"a.txt", "b.txt", "c.txt", "d.txt"};
             parts.files = files;
             parts.lexicon = {{"fig", 4}, {"grape", 1}, {"kiwi", 2}, {"lemon", 3}};
             std::ofstream(p.companion, std::ios::binary) << BuildCompanion(parts);
         }},
    };
}

// The data file of an index run of other settings, renamed into the place of the one a
// search checked while that search runs: the same size and stamp, other rows (these in
// reverse order). The search reads the rows of the file it checked.
TEST(SearchIntegrity, ADataFileReplacedWhileASearchRunsIsNeverRead) {
    for (const CompanionState& state : CompanionStates()) {
        SCOPED_TRACE(state.name);
        Project p;
        const std::vector<Seen> right = SearchAll(p);
        state.make(p);
        const std::string data = ReadAll(p.dataFile);
        ASSERT_EQ(data.size(), 4u * 4 + 4);
        std::string other;
        for (int row = 3; row >= 0; --row)
            other += data.substr(4 * static_cast<std::size_t>(row), 4);
        other += data.substr(16);
        const std::vector<SearchRequest> searches = p.Searches();
        for (std::size_t q = 0; q < searches.size(); ++q) {
            SCOPED_TRACE(q);
            Replace(p.dataFile, data);
            ScriptedHost host;
            RunControl control;
            SearchSession session;
            session.copyCompanion = false;
            bool replaced = false;
            host.onYield = [&] {
                if (!replaced && session.indexLoaded) {
                    Replace(p.dataFile, other);
                    replaced = true;
                }
            };
            Searcher searcher(session, host, control);
            EXPECT_EQ(searcher.ClickSearch(searches[q]).end, SearchEnd::Finished);
            EXPECT_TRUE(replaced);
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(session.resultsText, right[q].results);
        }
    }
}

// The data file that a window's loaded index reads, changed in place since the load (the
// same file, so the descriptor sees it): a row that no longer matches is told, never
// answered from.
TEST(SearchIntegrity, ADataFileChangedInPlaceSinceTheLoadIsTold) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> changes = {
        {"a row overwritten", [](const std::string& data) { OverwriteInPlace(data, 5, "\x07"); }},
        {"cut short", [](const std::string& data) { fs::resize_file(data, 6); }},
    };
    for (const CompanionState& state : CompanionStates()) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(state.name) + ", " + name);
            Project p;
            state.make(p);
            ScriptedHost host;
            RunControl control;
            SearchSession session;
            Searcher searcher(session, host, control);
            const SearchRequest request = p.Search("kiwi", SearchType::AnyWord);
            ASSERT_EQ(searcher.ClickSearch(request).end, SearchEnd::Finished);
            EXPECT_EQ(session.numFilesFound, 2);
            change(p.dataFile);
            EXPECT_EQ(searcher.ClickSearch(request).end, SearchEnd::Failed);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, DamagedDataFileText(p.dataFile));
            EXPECT_EQ(session.numFilesFound, 0);
        }
    }
}

// Every byte of the data file zeroed, and one bit of it flipped, with each state of the
// companion: the searches answer as before (the byte was the stamp's, and the data file is
// made again) or say that the data file is damaged.
TEST(SearchIntegrity, EveryDamagedByteOfTheDataFileIsToldOrMadeAgain) {
    for (const CompanionState& state : CompanionStates()) {
        SCOPED_TRACE(state.name);
        Project p;
        const std::vector<Seen> right = SearchAll(p);
        const std::string data = ReadAll(p.dataFile);
        for (std::size_t at = 0; at < data.size(); ++at) {
            for (const bool zero : {true, false}) {
                std::string damaged = data;
                damaged[at] = zero ? '\0' : static_cast<char>(damaged[at] ^ (1 << (at % 8)));
                if (damaged == data)
                    continue;
                SCOPED_TRACE("byte " + std::to_string(at) + (zero ? " zeroed" : " flipped"));
                state.make(p);
                Replace(p.dataFile, damaged);
                ExpectRightOrTold(SearchAll(p), right);
            }
        }
    }
}

// Damage of the index text that its format lets be seen, with the data file that was
// copied beside it and with none: without the companion its run wrote, the index is
// refused, never searched from a damaged lexicon or rows.
TEST(SearchIntegrity, DamagedIndexTextIsRefusedWithoutItsCompanion) {
    struct Case {
        const char* name;
        std::string was, is; // a piece of the index text and what the damage made of it
        std::string error;   // the start of the message
    };
    const std::vector<Case> cases = {
        {"a letter of a word in upper case", "1,\"grape\"", "1,\"grApe\"",
         "Error when reading lexicon: line 8: \"grApe\" is not a word of lower-case letters"},
        {"a letter of a word turned into a digit", "2,\"kiwi\"", "2,\"ki7i\"",
         "Error when reading lexicon: line 9: \"ki7i\" is not a word"},
        {"a word out of order", "3,\"lemon\"", "3,\"demon\"",
         "Error when reading lexicon: line 10: the words are not in ascending order"},
        {"an id twice", "1,\"grape\"", "3,\"grape\"",
         "Error when reading lexicon: line 10: word id 3 appears twice"},
        {"a row wider than the others", "\"255,255,-2\"", "\"255,255,-3\"",
         "line 13: the row covers 5 files, the first row 4"},
        {"a value with a leading zero", "\"255,255,0,255\"", "\"255,255,0,055\"",
         "line 14: the row is not written as the index run writes rows"},
        {"a zero beside a run of zeros", "\"255,255,-2\"", "\"255,255,0,0\"",
         "line 13: the row is not written as the index run writes rows"},
        {"a single zero as a run", "\"255,0,255,0\"", "\"255,-1,255,0\"",
         "line 12: the row is not written as the index run writes rows"},
        {"a line after the last row", "\"-3,128\"\r\n", "\"-3,128\"\r\n\"1\"\r\n",
         "line 16: the index text goes on after the last occurrence row"},
    };
    for (const bool withDataFile : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withDataFile ? ", data file" : ", no data file"));
            Project p;
            const std::vector<Seen> right = SearchAll(p);
            std::string text = test::Decompress(p.indexFile);
            const std::size_t at = text.find(c.was);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.was.size(), c.is);
            fs::remove(p.companion);
            if (!withDataFile)
                fs::remove(p.dataFile);
            WriteIndexText(p.indexFile, text);

            const std::vector<Seen> seen = SearchAll(p);
            ExpectRightOrTold(seen, right);
            for (const Seen& s : seen) {
                EXPECT_EQ(s.end, SearchEnd::NotLoaded);
                ASSERT_EQ(s.messages.size(), 1u);
                EXPECT_NE(s.messages[0].text.find(c.error), std::string::npos)
                    << s.messages[0].text;
            }
            const IndexVerification verified = VerifyIndex(p.indexFile);
            EXPECT_FALSE(verified.sound);
            ASSERT_FALSE(verified.findings.empty());
            EXPECT_TRUE(verified.findings.back().fault);
            EXPECT_NE(verified.findings.back().text.find(c.error.substr(c.error.find("line"))),
                      std::string::npos)
                << verified.findings.back().text;
        }
    }
}

// trvl verify reads every row of the data file, the last one too, and names the word of the
// first that differs from the index file.
TEST(IndexVerification, EveryRowIsCheckedAndTheFirstDamagedWordNamed) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> bytes; // data-file bytes damaged: row r, file f at 4(r-1)+f-1
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"the last row",
         {15},
         "the occurrences of 1 word differ from the index file (the first "
         "is \"fig\")"},
        {"the second and the last row",
         {15, 5},
         "the occurrences of 2 words differ from the index file (the first is \"kiwi\")"},
        {"the first row",
         {0},
         "the occurrences of 1 word differ from the index file (the first is \"grape\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        ASSERT_TRUE(VerifyIndex(p.indexFile).sound);
        for (const std::uint64_t at : c.bytes)
            OverwriteInPlace(p.dataFile, at, "\x01");
        const IndexVerification verified = VerifyIndex(p.indexFile);
        EXPECT_FALSE(verified.sound);
        std::string faults;
        for (const IndexFinding& f : verified.findings)
            if (f.fault)
                faults += f.text + "\n";
        EXPECT_EQ(faults, "The data file " + p.dataFile + " is damaged: " + c.fault +
                              ". Delete it to have it created again from the index file.\n");
    }
}

// Only the companion its index run wrote proves the index file whole; without it, or with
// one a search made, trvl verify says what it could not check.
TEST(IndexVerification, WithoutTheRunsCompanionTheIndexIsNotProvenWhole) {
    Project p;
    const auto unproven = [](const IndexVerification& v) {
        std::string text;
        for (const IndexFinding& f : v.findings)
            if (f.unproven)
                text += f.text;
        return text;
    };
    IndexVerification verified = VerifyIndex(p.indexFile);
    EXPECT_TRUE(verified.sound);
    EXPECT_TRUE(verified.proven);
    EXPECT_EQ(unproven(verified), "");

    fs::remove(p.companion);
    verified = VerifyIndex(p.indexFile);
    EXPECT_TRUE(verified.sound);
    EXPECT_FALSE(verified.proven);
    EXPECT_EQ(unproven(verified).rfind("The index file cannot be proven whole: there is no "
                                       "companion file beside it.",
                                       0),
              0u)
        << unproven(verified);

    SearchOnce(p.Search("kiwi", SearchType::AnyWord)); // makes a companion from the text
    ASSERT_TRUE(fs::exists(p.companion));
    verified = VerifyIndex(p.indexFile);
    EXPECT_TRUE(verified.sound);
    EXPECT_FALSE(verified.proven);
    EXPECT_NE(unproven(verified).find("was made by a search from the index file"),
              std::string::npos)
        << unproven(verified);
    const auto found = [](const IndexVerification& v) {
        std::string text;
        for (const IndexFinding& f : v.findings)
            if (!f.fault && !f.unproven)
                text += f.text + "\n";
        return text;
    };
    EXPECT_NE(found(verified).find("The companion file matches the index file.\n"),
              std::string::npos)
        << found(verified);
    // The rows of that companion are the index text's: a damaged data file is still told.
    OverwriteInPlace(p.dataFile, 0, "\x01");
    EXPECT_FALSE(VerifyIndex(p.indexFile).sound);
    EXPECT_EQ(SearchOnce(p.Search("grape", SearchType::AnyWord)).end, SearchEnd::Failed);

    // An index file written anew since that search (here without its data file): the
    // companion is only out of date, no fault.
    std::string text = test::Decompress(p.indexFile);
    const std::size_t at = text.find("\"-3,128\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "\"-3,127\"");
    WriteIndexText(p.indexFile, text);
    fs::remove(p.dataFile);
    verified = VerifyIndex(p.indexFile);
    EXPECT_TRUE(verified.sound);
    EXPECT_FALSE(verified.proven);
    EXPECT_NE(found(verified).find("The companion file was made by a search from an earlier "
                                   "index file"),
              std::string::npos)
        << found(verified);
}

} // namespace
} // namespace trovella
