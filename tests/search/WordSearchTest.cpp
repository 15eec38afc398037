// The Search button over real indexes built by the index run: the checks and their
// messages, the totals per file for each search type, the sorted and unsorted listing,
// the cap of 500 files, Stop and quitting, and indexes whose paths may not be opened.

#include "search/WordSearch.h"

#include "base/ProgramTexts.h"
#include "indexing/IndexRun.h"
#include "search/ExtractScanner.h"
#include "search/IndexLoading.h"
#include "tests/support/IndexOfParts.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ScriptedHost;
using test::TempDir;

const std::string kCrLf = "\r\n";

std::string Repeat(const std::string& word, int times) {
    std::string s;
    // Every line, including the last, ends in CRLF, and a break follows each tenth word. For
    // example, Repeat("alpha", 12) gives ten words and a CRLF, then "alpha alpha " and a closing
    // CRLF.
    for (int i = 0; i < times; ++i)
        s += word + (i % 10 == 9 ? "\r\n" : " ");
    return s + "\r\n";
}

// A top folder with files, the index the index run makes of it, and a search window.
struct Fixture {
    TempDir dir;
    std::string topName;
    std::string top;
    std::string out = dir / "out";
    // The name must match what the index run writes for project "proj" in BuildIndex. The data
    // file beside it, proj_data.trvl, is opened directly by tests that damage or hand-build it.
    std::string indexFile = out + "/proj_index.trvl";
    // host records every label and message box, control carries the stop and abort flags, and
    // session persists across searches. Tests inspect all three after a click, and later clicks
    // see what earlier ones left.
    ScriptedHost host;
    RunControl control;
    SearchSession session;

    // The folder name is a parameter so a test can give the top folder capitals.
    explicit Fixture(const std::string& topFolderName = "top")
        : topName(topFolderName), top(dir / topFolderName) {
        fs::create_directories(top);
        fs::create_directories(out);
    }
    // relative is taken from the top folder, not from dir.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        return dir.Write(topName + "/" + relative, bytes);
    }
    // The index run gets its own host and control, so its labels and messages never mix with those
    // the search tests inspect. An ASSERT failure inside this void helper only returns from the
    // helper, so gtest still runs the rest of the calling test.
    void BuildIndex() const {
        IndexRunRequest request;
        request.settings.projectName = "proj";
        request.settings.title = "Test title";
        request.settings.topFolder = top + "/";
        request.settings.outputFolder = out + "/";
        request.settings.minimumFilesize = "0";
        request.settings.excludeSpecialLetters = 0;
        ScriptedHost h;
        RunControl c;
        ASSERT_EQ(StartIndexRun(request, h, c).end, IndexRunEnd::Completed);
    }
    // The top folder is given with a trailing slash, as BuildIndex gives it to the index run.
    SearchRequest Request(const std::string& words, SearchType type = SearchType::AnyWord) const {
        SearchRequest r;
        r.indexFile = indexFile;
        r.topFolder = top + "/";
        r.searchWordsText = words;
        r.type = type;
        r.windowCaption = "Search";
        return r;
    }
    // A new Searcher for each click over the same session, host and control, so anything that
    // carries from one search to the next must live in those three.
    SearchOutcome Search(const SearchRequest& request) {
        Searcher searcher(session, host, control);
        return searcher.ClickSearch(request);
    }
    // Builds one entry of the results box: the shown line, the full path, and an empty line. For
    // example, Listed("\"note a\"", "a.txt") gives "\"note a\"", CRLF, top + "/a.txt", CRLF, CRLF.
    std::string Listed(const std::string& shown, const std::string& relative) const {
        return shown + kCrLf + top + "/" + relative + kCrLf + kCrLf;
    }
    bool ShowedLabel(Field name, const std::string& prefix) const {
        // Scans the whole label history, not just the latest label, so a progress text that was
        // later overwritten still counts. rfind with position 0 tests only for the prefix.
        for (const auto& [c, text] : host.labels)
            if (c == name && text.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

std::string AllFilesLabel(int n) {
    return "Number of files found with matches: " + std::to_string(n);
}

TEST(WordSearch, NoMatchTextFollowsTheSelectedTypeAndScope) {
    Fixture f;
    f.Write("a.txt", "alpha beta gamma\r\n");
    f.Write("b.txt", "alpha delta\r\n");
    f.BuildIndex();
    // Each search type is covered in both scopes. For the single-file rows the file is a.txt, so
    // "delta" (only in b.txt) is absent, and "beta alpha" has both words but not in that order.
    const struct {
        std::string words;
        SearchType type;
        bool single;
        std::string text;
    } cases[] = {
        {"zulu", SearchType::AnyWord, false, "No file contains any of the search words."},
        {"zulu", SearchType::AllWords, false, "No file contains all the search words."},
        {"zulu", SearchType::ExactPhrase, false, "No file contains that phrase."},
        {"alpha zulu", SearchType::AllWords, false, "No file contains all the search words."},
        {"beta delta", SearchType::AllWords, false, "No file contains all the search words."},
        {"gamma alpha", SearchType::ExactPhrase, false, "No file contains that phrase."},
        {"zulu", SearchType::AnyWord, true, "The file does not contain any of the search words."},
        {"delta", SearchType::AllWords, true, "The file does not contain all the search words."},
        {"beta alpha", SearchType::ExactPhrase, true, "The file does not contain that phrase."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        SearchRequest r = f.Request(c.words, c.type);
        // singleFile is set for every row. The multi-file rows still expect the all-files label,
        // so the path only matters when searchSingleFile is true.
        r.searchSingleFile = c.single;
        r.singleFile = f.top + "/a.txt";
        const SearchOutcome o = f.Search(r);
        EXPECT_EQ(o.end, SearchEnd::Finished);
        EXPECT_EQ(f.session.resultsText, c.text + kCrLf);
        EXPECT_EQ(f.session.numFilesFoundText, c.single ? "Not found" : AllFilesLabel(0));
        EXPECT_EQ(f.session.numFilesFound, 0);
        EXPECT_TRUE(f.host.messages.empty());
        // Each finished search must hand the button back with its caption "Search".
        EXPECT_EQ(f.session.searchButtonCaption, "Search");
    }
}

TEST(WordSearch, AllWordsWithAWordMissingFromTheLexiconReadsNoRow) {
    Fixture f;
    f.Write("a.txt", "alpha beta\r\n");
    f.BuildIndex();
    // A first search proves the undamaged index answers, so the later silence cannot come from a
    // broken index.
    ASSERT_EQ(f.Search(f.Request("alpha")).end, SearchEnd::Finished);
    ASSERT_EQ(f.session.numFilesFound, 1);
    // With the data file damaged, any row read shows an error.
    std::fstream(f.out + "/proj_data.trvl", std::ios::in | std::ios::out | std::ios::binary)
        .write("\x7f\x7f", 2);
    // "zulu" is not in the lexicon, so All words must give its no-match text without reading a
    // row, hence no error. Any word still reads alpha's row and reports the damage in one box.
    f.Search(f.Request("alpha zulu", SearchType::AllWords));
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(f.session.resultsText, "No file contains all the search words.\r\n");
    f.Search(f.Request("alpha zulu", SearchType::AnyWord));
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].title, "Error");
}

TEST(WordSearch, TotalsAndOrderOfTheListing) {
    Fixture f;
    // A word met 255 times in every file makes each stored value the plain count.
    const std::string filler = Repeat("zeta", 255);
    // Each file's first line becomes its shown opening text ("note a" and so on), which the
    // expected listing rebuilds from the file name. Alpha totals: a 120, b 7, c 45, d 45.
    f.Write("a.txt", "note a\r\n" + filler + Repeat("alpha", 120));
    f.Write("b.txt", "note b\r\n" + filler + Repeat("alpha", 7));
    f.Write("c.txt", "note c\r\n" + filler + Repeat("alpha", 45));
    f.Write("d.txt", "note d\r\n" + filler + Repeat("alpha", 45));
    // All words: the total is the sum, and a file lacking one word is out.
    f.Write("e.txt", "note e\r\n" + filler + Repeat("beta", 3) + Repeat("gamma", 4));
    f.Write("f.txt", "note f\r\n" + filler + Repeat("beta", 5) + Repeat("gamma", 1));
    f.Write("g.txt", "note g\r\n" + filler + Repeat("beta", 9));
    f.BuildIndex();
    const struct {
        std::string words;
        SearchType type;
        bool sort;
        std::vector<std::string> files;
    } cases[] = {
        {"alpha", SearchType::AnyWord, false, {"a.txt", "b.txt", "c.txt", "d.txt"}},
        {"alpha", SearchType::AnyWord, true, {"a.txt", "d.txt", "c.txt", "b.txt"}},
        {"beta gamma", SearchType::AllWords, true, {"e.txt", "f.txt"}},
        {"gamma beta", SearchType::AllWords, false, {"e.txt", "f.txt"}},
        {"gamma alpha",
         SearchType::AnyWord,
         true,
         {"a.txt", "d.txt", "c.txt", "b.txt", "e.txt", "f.txt"}},
        // One word: "Exact phrase" runs as "Any word" and reads no file for a phrase test.
        {"alpha", SearchType::ExactPhrase, true, {"a.txt", "d.txt", "c.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words + (c.sort ? " sorted" : ""));
        SearchRequest r = f.Request(c.words, c.type);
        r.sortMatches = c.sort;
        // Cleared so ShowedLabel sees only the labels of this search.
        f.host.labels.clear();
        EXPECT_EQ(f.Search(r).end, SearchEnd::Finished);
        std::string expected;
        for (const std::string& file : c.files)
            expected += f.Listed("\"note " + file.substr(0, 1) + "\"", file);
        EXPECT_EQ(f.session.results.filesFound, c.files);
        EXPECT_EQ(f.session.resultsText, expected);
        EXPECT_EQ(f.session.numFilesFoundText, AllFilesLabel(static_cast<int>(c.files.size())));
        // None of these searches reads files for a phrase, not even the one-word Exact phrase row.
        EXPECT_FALSE(f.ShowedLabel(Field::SearchResults, "Now searching file #"));
        EXPECT_TRUE(f.host.messages.empty());
    }
}

TEST(WordSearch, ListsTitlesOpeningTextsAndDescriptions) {
    Fixture f;
    f.Write("page.html", "<html><head><title>Caf&eacute; &mdash; &bogus;menu</title>"
                         "<meta name=\"Description\" content=\"Fried food\"></head>"
                         "<body>alpha</body></html>\r\n");
    f.Write("notes.txt", "\r\n  First line alpha\r\nsecond\r\n");
    f.BuildIndex();
    f.Search(f.Request("alpha"));
    const SearchResults& r = f.session.results;
    ASSERT_EQ(r.filesFound.size(), 2u);
    // The test fixes neither file's place in the results, so it finds page.html's slot and takes
    // the other for notes.txt.
    const std::size_t page = r.filesFound[0] == "page.html" ? 0 : 1;
    const std::size_t notes = 1 - page;
    // The stored title keeps the references as written. Only the shown listing converts them.
    EXPECT_EQ(r.titles[page], "Caf&eacute; &mdash; &bogus;menu");
    EXPECT_EQ(r.descriptions[page], "Fried food");
    // A file that is not HTML has this fixed title. Its opening text skips the leading empty line
    // and the spaces before the first words.
    EXPECT_EQ(r.titles[notes], "Not HTML file");
    EXPECT_EQ(r.firstTexts[notes], "First line alpha");
    // Every reference of HTML is shown as its character; an unknown one is dropped.
    const std::string pageText = f.Listed("Caf\xE9 \x97 menu", "page.html");
    // Opening texts are shown in quotes, while an HTML title is shown bare.
    const std::string notesText = f.Listed("\"First line alpha\"", "notes.txt");
    // The box keeps the same order as filesFound, whichever file comes first.
    EXPECT_EQ(f.session.resultsText, page == 0 ? pageText + notesText : notesText + pageText);
    EXPECT_EQ(r.searchWords, std::vector<std::string>{"alpha"});
}

TEST(WordSearch, ExactPhraseIsConfirmedInTheFiles) {
    // Capitals in the top folder: the candidates are read where they are.
    Fixture f("Top");
    // a has the phrase, b has both words apart and reversed, and c has it split by a tag. The
    // expected results show the tag does not break the phrase.
    f.Write("a.txt", "the red fox ran\r\n");
    f.Write("b.txt", "a fox that is red\r\n");
    f.Write("c.txt", "red <b>fox</b>\r\n");
    f.BuildIndex();
    f.Search(f.Request("red fox", SearchType::ExactPhrase));
    EXPECT_EQ(f.session.results.filesFound, (std::vector<std::string>{"a.txt", "c.txt"}));
    // Candidates of the phrase pass are numbered from 1 in the progress label.
    EXPECT_TRUE(f.ShowedLabel(Field::SearchResults, "Now searching file #1 for exact phrase."));
    // A candidate that went from the top folder is not confirmed.
    fs::remove(f.top + "/a.txt");
    f.Search(f.Request("red fox", SearchType::ExactPhrase));
    EXPECT_EQ(f.session.results.filesFound, std::vector<std::string>{"c.txt"});
}

// Matching files that went since the index was made (or were replaced by something that
// is no regular file) are counted and the count is shown under the results, for every
// search type and both listings: a search of a stale index must not look complete.
TEST(WordSearch, MatchingFilesThatCannotBeReadAreCountedUnderTheResults) {
    Fixture f;
    f.Write("a.txt", "red fox\r\n");
    f.Write("b.txt", "red fox\r\n");
    f.Write("c.txt", "red fox\r\n");
    f.Write("d.txt", "blue\r\n");
    f.BuildIndex();
    fs::remove(f.top + "/a.txt");
    fs::remove(f.top + "/b.txt");
    // A named pipe now stands at b.txt, so the test covers a missing path and a path that is no
    // regular file. Both are counted as unreadable.
    ASSERT_EQ(::mkfifo((f.top + "/b.txt").c_str(), 0600), 0);
    for (const SearchType type :
         {SearchType::AnyWord, SearchType::AllWords, SearchType::ExactPhrase}) {
        for (const bool sorted : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(type)) + (sorted ? " sorted" : ""));
            SearchRequest request = f.Request("red fox", type);
            request.sortMatches = sorted;
            f.Search(request);
            EXPECT_EQ(f.session.results.filesFound, std::vector<std::string>{"c.txt"});
            EXPECT_EQ(f.session.results.unreadableFiles, 2u);
            const std::string line = "2 indexed files that matched could not be read (moved, "
                                     "deleted or not readable since the index was made).";
            // The message printed on failure is the whole results box, to show where the line
            // went.
            EXPECT_NE(f.session.resultsText.find(line), std::string::npos) << f.session.resultsText;
        }
    }
    // "blue" matches only d.txt, which is still there. The count from the previous search must not
    // carry over, and the line must go.
    f.Search(f.Request("blue"));
    EXPECT_EQ(f.session.results.unreadableFiles, 0u);
    EXPECT_EQ(f.session.resultsText.find("could not be read"), std::string::npos);
}

TEST(WordSearch, StopDuringThePhrasePassListsTheConfirmedFiles) {
    Fixture f;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        f.Write(name, "red fox\r\n");
    f.BuildIndex();
    // The hook runs whenever the searcher yields. Stop is clicked through a second Searcher on the
    // same session, as a button press during the search would be. It fires once the label for
    // candidate 2 is shown. Two confirmed files are expected, so that candidate is still finished.
    f.host.onYield = [&] {
        if (!f.host.labels.empty() &&
            f.host.labels.back().second.rfind("Now searching file #2", 0) == 0)
            Searcher(f.session, f.host, f.control).ClickStop();
    };
    f.Search(f.Request("red fox", SearchType::ExactPhrase));
    EXPECT_EQ(f.session.results.filesFound.size(), 2u);
    // The files confirmed so far are listed, and both the box and the count say that
    // the search did not finish.
    EXPECT_EQ(f.session.numFilesFoundText, AllFilesLabel(2) + " (search stopped)");
    // "Search terminated." is 18 characters, so this checks that the box ends with it.
    EXPECT_EQ(f.session.resultsText.substr(f.session.resultsText.size() - 18),
              "Search terminated.");
    EXPECT_EQ(f.session.searchButtonCaption, "Search");

    // Stopped before any file was confirmed: no "No file contains that phrase."
    Fixture g;
    g.Write("a.txt", "fox red\r\n"); // a candidate without the phrase
    g.Write("b.txt", "red fox\r\n");
    g.BuildIndex();
    // Stop at the very first yield. The results box then holds only the termination line, with no
    // no-match text.
    g.host.onYield = [&] { Searcher(g.session, g.host, g.control).ClickStop(); };
    g.Search(g.Request("red fox", SearchType::ExactPhrase));
    EXPECT_EQ(g.session.resultsText, "Search terminated.\r\n");
    EXPECT_EQ(g.session.numFilesFoundText, AllFilesLabel(0) + " (search stopped)");

    // Stop during a listing: unsorted and sorted.
    for (const bool sort : {false, true}) {
        // Here the stop flag is set directly once any listed path reaches the box, that is, after
        // the first entry. The unsorted listing ends with the search's line and the sorted one
        // with the listing's own line.
        f.host.onYield = [&] {
            if (f.session.resultsText.find(".txt") != std::string::npos)
                f.control.stop = true;
        };
        SearchRequest r = f.Request("red fox", SearchType::AnyWord);
        r.sortMatches = sort;
        f.Search(r);
        EXPECT_EQ(f.session.results.filesFound.size(), 1u);
        EXPECT_EQ(f.session.results.titles.size(), 1u);
        const std::string end = sort ? "Listing terminated." : "Search terminated.";
        EXPECT_EQ(f.session.resultsText.substr(f.session.resultsText.size() - end.size()), end);
        EXPECT_EQ(f.session.numFilesFoundText, AllFilesLabel(1) + " (search stopped)");
    }
}

TEST(WordSearch, QuittingLeavesTheLastResult) {
    Fixture f;
    f.Write("a.txt", "alpha beta\r\n");
    f.BuildIndex();
    f.Search(f.Request("alpha"));
    ASSERT_EQ(f.session.numFilesFound, 1);
    // Abort at the first yield. The outcome asks for the window to close, and the results of the
    // earlier "alpha" search must stay as they were.
    f.host.onYield = [&] { f.control.abort = true; };
    const SearchOutcome o = f.Search(f.Request("beta"));
    EXPECT_EQ(o.end, SearchEnd::Quit);
    EXPECT_TRUE(o.closeWindow);
    EXPECT_EQ(f.session.results.searchWords, std::vector<std::string>{"alpha"});
    EXPECT_EQ(f.session.results.filesFound, std::vector<std::string>{"a.txt"});
}

TEST(WordSearch, SingleFileScope) {
    Fixture f;
    f.Write("Doc.txt", "alpha\r\n");
    f.Write("other.txt", "alpha\r\n");
    f.BuildIndex();
    const struct {
        std::string single;
        std::string label;
        std::vector<std::string> files;
    } cases[] = {
        {"Doc.txt", "Found", {"Doc.txt"}},
        // Case differs: the check passes, the search's exact lookup finds nothing.
        {"doc.txt", "Not found", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.single);
        SearchRequest r = f.Request("alpha");
        r.searchSingleFile = true;
        r.singleFile = f.top + "/" + c.single;
        f.Search(r);
        EXPECT_TRUE(f.host.messages.empty());
        // "Found" and "Not found" replace the count label in single-file scope.
        EXPECT_EQ(f.session.numFilesFoundText, c.label);
        EXPECT_EQ(f.session.results.filesFound, c.files);
    }
}

TEST(WordSearch, ChecksBeforeTheSearch) {
    Fixture f;
    f.Write("a.txt", "alpha\r\n");
    f.BuildIndex();
    fs::create_directories(f.dir / "empty");
    // The expected text for a top folder that holds no indexed file.
    const std::string mismatch =
        "No indexed file occurs in the top folder or any subfolder.\r\n\r\n"
        "There seems to be a mismatch between the top folder\r\n"
        "and the index file.";
    const struct {
        std::string name;
        std::function<void(SearchRequest&)> change;
        std::string text, title;
        MsgIcon icon;
        SearchEnd end;
    } cases[] = {
        {"no index file", [](SearchRequest& r) { r.indexFile.clear(); },
         "Please select an index file\r\n" + GetText(TextId::ByClickingOnThatButton),
         "Index file not specified", MsgIcon::None, SearchEnd::Refused},
        {"index file missing", [&](SearchRequest& r) { r.indexFile = f.out + "/x_index.trvl"; },
         "Index file not found.", "Search", MsgIcon::Exclamation, SearchEnd::Refused},
        {"no top folder", [](SearchRequest& r) { r.topFolder.clear(); },
         "Please select a top folder\r\n" + GetText(TextId::ByClickingOnThatButton),
         "Top folder not specified", MsgIcon::None, SearchEnd::Refused},
        {"no single file", [](SearchRequest& r) { r.searchSingleFile = true; },
         GetText(TextId::SpecifyFileToBeSearched), "", MsgIcon::None, SearchEnd::Refused},
        {"bad extracts",
         [](SearchRequest& r) {
             r.generateReport = true;
             r.maxNumExtractsText = "0";
         },
         "The maximum number of extracts cannot be zero.", "Search", MsgIcon::Exclamation,
         SearchEnd::Refused},
        {"single file not indexed",
         [&](SearchRequest& r) {
             r.searchSingleFile = true;
             r.singleFile = f.top + "/zz.txt";
         },
         GetText(TextId::FileNotIndexed), GetText(TextId::SearchSingleFile), MsgIcon::Information,
         SearchEnd::Refused},
        {"top folder mismatch", [&](SearchRequest& r) { r.topFolder = f.dir / "empty/"; }, mismatch,
         "Search", MsgIcon::Critical, SearchEnd::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A search that found something first: its count must not stay beside the
        // refusal.
        f.Search(f.Request("alpha"));
        ASSERT_EQ(f.session.numFilesFoundText, AllFilesLabel(1));
        // Reset so the top folder check runs again for every case. The end of this test shows that
        // a verified folder skips it.
        f.session.topFolderVerified = false;
        f.host.messages.clear();
        SearchRequest r = f.Request("alpha");
        c.change(r);
        EXPECT_EQ(f.Search(r).end, c.end);
        EXPECT_EQ(f.session.numFilesFoundText, "");
        // The last label written must be the empty count, so the window shows no stale total.
        EXPECT_EQ(f.host.labels.back(), std::make_pair(Field::NumFilesFound, std::string("")));
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0].text, c.text);
        EXPECT_EQ(f.host.messages[0].title, c.title);
        EXPECT_EQ(f.host.messages[0].icon, c.icon);
    }
    // A top folder verified before for this index is not checked again.
    f.host.messages.clear();
    // With the flag set, an empty top folder is accepted without a box. The search simply finds no
    // file.
    f.session.topFolderVerified = true;
    SearchRequest r = f.Request("alpha");
    r.topFolder = f.dir / "empty/";
    EXPECT_EQ(f.Search(r).end, SearchEnd::Finished);
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(f.session.numFilesFound, 0);
}

TEST(WordSearch, ATopFolderHoldingOnlyAnIndexHtmlDoesNotMatch) {
    Fixture f;
    f.Write("index.html", "<title>Home</title> alpha\r\n");
    f.Write("a.txt", "alpha\r\n");
    f.BuildIndex();
    // Now index.html is the only indexed file left in the top folder, and the check still refuses
    // with the critical mismatch box. A lone index.html does not make the folder match.
    fs::remove(f.top + "/a.txt");
    f.Search(f.Request("alpha"));
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].icon, MsgIcon::Critical);
}

// An index made by hand: files with the given totals for the one word "alpha".
struct HandIndex : Fixture {
    explicit HandIndex(const std::vector<std::string>& files, const std::string& row) {
        // A one-byte placeholder, so the path exists for the index-file check.
        std::ofstream(indexFile) << "x";
        // An in-memory index whose only lexicon entry is alpha, with the row bytes written to the
        // data file. It is marked loaded, so the search uses this rather than the placeholder.
        session.index = test::IndexWithData(files, {{"alpha", 1}}, row, out + "/proj_data.trvl");
        session.indexLoaded = true;
    }
};

TEST(WordSearch, TheListingStopsAtFiveHundredFiles) {
    std::vector<std::string> files;
    std::string row;
    // 501 files with a value of 1 for alpha, except the last (f1500.txt) with 200.
    for (int i = 0; i < 501; ++i) {
        files.push_back("f" + std::to_string(1000 + i) + ".txt");
        row += static_cast<char>(i == 500 ? 200 : 1);
    }
    HandIndex f(files, row);
    for (const std::string& file : files)
        f.Write(file, "alpha\r\n");
    for (const bool sort : {false, true}) {
        SearchRequest r = f.Request("alpha");
        r.sortMatches = sort;
        f.Search(r);
        EXPECT_EQ(f.session.numFilesFound, 500);
        EXPECT_EQ(f.session.results.filesFound.size(), 500u);
        // f1500.txt has the highest total, yet neither listing shows it. The cap takes the first
        // 500 files in index order before any sort.
        EXPECT_EQ(std::count(f.session.results.filesFound.begin(),
                             f.session.results.filesFound.end(), "f1500.txt"),
                  0);
        EXPECT_EQ(f.session.numFilesFoundText, AllFilesLabel(500));
        const std::string tail = "\r\nMaximum number of files reached (500).\r\n";
        EXPECT_EQ(f.session.resultsText.substr(f.session.resultsText.size() - tail.size()), tail);
    }
}

// Both listings end at 500 files in index order: the phrase pass reads no file after the
// 500th confirmed one, and lists what reading them all would list.
TEST(WordSearch, ThePhrasePassEndsAtTheFiveHundredthConfirmedFile) {
    Fixture f;
    for (int i = 0; i < 505; ++i)
        f.Write("f" + std::to_string(1000 + i) + ".txt", i == 3 ? "fox red\r\n" : "red fox\r\n");
    f.BuildIndex();
    // Gone since the index was made: one before the cap (counted), one after it.
    fs::remove(f.top + "/f1010.txt");
    // The count runs as follows. Candidates f1000 to f1501 are 502 files. Minus f1003 (no phrase)
    // and f1010 (gone, counted unreadable), 500 are confirmed at candidate 502, f1501. f1502 is
    // never read, and f1503, gone after the cap, is not counted.
    fs::remove(f.top + "/f1503.txt");
    for (const bool sort : {false, true}) {
        SCOPED_TRACE(sort);
        SearchRequest r = f.Request("red fox", SearchType::ExactPhrase);
        r.sortMatches = sort;
        f.host.labels.clear();
        f.Search(r);
        EXPECT_EQ(f.session.numFilesFound, 500);
        const auto& found = f.session.results.filesFound;
        ASSERT_EQ(found.size(), 500u);
        EXPECT_EQ(std::count(found.begin(), found.end(), "f1003.txt"), 0);
        EXPECT_EQ(std::count(found.begin(), found.end(), "f1010.txt"), 0);
        EXPECT_EQ(std::count(found.begin(), found.end(), "f1501.txt"), 1);
        EXPECT_EQ(std::count(found.begin(), found.end(), "f1502.txt"), 0);
        EXPECT_EQ(f.session.results.unreadableFiles, 1u);
        EXPECT_TRUE(
            f.ShowedLabel(Field::SearchResults, "Now searching file #502 for exact phrase."));
        EXPECT_FALSE(
            f.ShowedLabel(Field::SearchResults, "Now searching file #503 for exact phrase."));
    }
}

TEST(WordSearch, UnsafeIndexPathsAreNeverOpened) {
    // One path climbs out of the top folder with "..", one is absolute, and one lies inside. All
    // three have the same nonzero value for alpha.
    HandIndex f({"../secret.txt", "/etc/hostname", "ok.txt"}, std::string("\x05\x05\x05", 3));
    // secret.txt sits in dir, one level above top, where "../secret.txt" would reach it. So
    // listing it would show the path was opened.
    f.dir.Write("secret.txt", "alpha\r\n");
    f.Write("ok.txt", "alpha\r\n");
    f.Search(f.Request("alpha"));
    EXPECT_EQ(f.session.results.filesFound, std::vector<std::string>{"ok.txt"});
    // With only unsafe paths left, no indexed file is in the top folder.
    fs::remove(f.top + "/ok.txt");
    // Reset so the top folder check runs. With ok.txt gone, the outside paths must not count as
    // indexed files in the top folder.
    f.session.topFolderVerified = false;
    f.Search(f.Request("alpha"));
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].icon, MsgIcon::Critical);
}

TEST(WordSearch, ARowBeyondTheDataFileReadsAsZeros) {
    // Two files, so each row in the data file is two bytes wide.
    HandIndex f({"a.txt", "b.txt"}, std::string("\x03\0", 2));
    f.Write("a.txt", "alpha\r\n");
    f.Write("b.txt", "alpha\r\n");
    // Four bytes hold two rows, and beta's row number 7 lies past them. Its values must read as
    // zero, and the search must not fail. With Any word, only a.txt has a nonzero value, from
    // alpha's row.
    f.session.index = test::IndexWithData({"a.txt", "b.txt"}, {{"alpha", 1}, {"beta", 7}},
                                          std::string("\x03\0\0\0", 4), f.session.index.dataFile);
    f.Search(f.Request("alpha beta"));
    EXPECT_EQ(f.session.results.filesFound, std::vector<std::string>{"a.txt"});
}

namespace encodings {

std::string Utf16(const std::u16string& text, bool little) {
    // The byte order mark comes first, then each code unit as two bytes. For example, u'A'
    // (0x0041) gives "A\0" little-endian and "\0A" big-endian.
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// One text as a user's files hold it: Windows-1252, UTF-8 with and without its mark,
// UTF-16 of either byte order. The long first line puts the two bytes of UTF-8's "\xE8"
// on either side of the scanner's first chunk boundary (4096), and "cr\xE8me" across it
// in Windows-1252.
const std::string kPad(4074, 'x');
const std::string k1252 = "Le caf\xE9 est bon. " + kPad +
                          " cr\xE8me, Stra\xDF"
                          "e \x97 caf\xE9\r\n";
const std::string kUtf8 = "Le caf\xC3\xA9 est bon. " + kPad +
                          " cr\xC3\xA8me, Stra\xC3\x9F"
                          "e \xE2\x80\x94 caf\xC3\xA9\r\n";
// The pad is widened byte by byte, so the UTF-16 text has the same x run as the other two.
const std::u16string kUnicode = u"Le caf\u00E9 est bon. " +
                                std::u16string(kPad.begin(), kPad.end()) +
                                u" cr\u00E8me, Stra\u00DFe \u2014 caf\u00E9\r\n";

} // namespace encodings

TEST(WordSearch, FilesInEveryEncodingGiveTheSameWordsCountsAndExtracts) {
    using namespace encodings;
    Fixture f;
    // The five encodings sort before the two other files, so they are the first five in index
    // order. Both the row comparison and the final check rely on this.
    const std::vector<std::string> names = {"a-1252.txt", "b-utf8.txt", "c-utf8bom.txt",
                                            "d-utf16le.txt", "e-utf16be.txt"};
    f.Write(names[0], k1252);
    f.Write(names[1], kUtf8);
    f.Write(names[2], "\xEF\xBB\xBF" + kUtf8);
    f.Write(names[3], Utf16(kUnicode, true));
    f.Write(names[4], Utf16(kUnicode, false));
    // Greek and Chinese give no words at all (1252 has no letter of theirs), not garbage.
    f.Write("f-greek.txt", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1 \xE4\xB8\xAD\xE6\x96\x87 ok\n");
    // A declared ISO-8859-1 page is read as such even where its bytes would pass as UTF-8.
    f.Write("g-latin1.htm", "<html><head><meta charset=\"ISO-8859-1\"><title>T</title></head>"
                            "<body>caf\xC3\xA9 na\xEFve</body></html>");
    f.BuildIndex();

    // Its own host and LoadedIndex read the built index directly, apart from the fixture's search
    // session.
    ScriptedHost host;
    LoadedIndex index;
    IndexLoadRequest load;
    load.indexFile = f.indexFile;
    ASSERT_TRUE(LoadIndex(load, host, index));
    // Seven files: the five encodings, the Greek and Chinese file, and the ISO-8859-1 page.
    ASSERT_EQ(index.NumFiles(), 7u);
    std::vector<std::string> words;
    for (std::size_t k = 0; k < index.LexiconSize(); ++k)
        words.emplace_back(index.Word(k));
    // The ISO-8859-1 page's "caf\xC3\xA9" is its own word "caf\xE3" (the \xA9 is no letter).
    EXPECT_EQ(words, (std::vector<std::string>{"bon", "caf\xE3", "caf\xE9", "cr\xE8me", "est", "le",
                                               "na\xEFve", "ok",
                                               "stra\xDF"
                                               "e",
                                               "t"}));
    // Each word occurs in the five files the same number of times (a byte per file).
    const std::string data = test::ReadAll(index.dataFile);
    // Each row holds one byte per file, and rows are numbered from 1. For example, with 7 files,
    // row 2 starts at byte 7.
    const std::size_t width = index.NumFiles();
    for (std::size_t w = 0; w < index.LexiconSize(); ++w) {
        const std::string row = data.substr((index.WordRow(w) - 1) * width, width);
        // Files 1 to 4 are compared with file 0, the first encoding, for every word in the
        // lexicon.
        for (std::size_t k = 1; k < 5; ++k)
            EXPECT_EQ(row[k], row[0]) << index.Word(w) << " in " << index.File(k);
    }

    // The search finds them all alike, and the extracts read the same.
    ScanSettings settings;
    settings.searchWords = {"caf\xE9", "cr\xE8me"};
    settings.sizeOfExtractIndex = 0;
    std::vector<std::string> first;
    for (const std::string& name : names) {
        // A new scanner for each file, so no extracts carry over.
        ExtractScanner scanner;
        scanner.settings = settings;
        scanner.ScanFile(f.top + "/" + name);
        if (first.empty())
            first = scanner.extracts();
        EXPECT_EQ(scanner.extracts(), first) << name;
    }
    // At least two extracts are required, so the equal comparisons above are not between empty
    // lists.
    EXPECT_GE(first.size(), 2u);
    EXPECT_EQ(f.Search(f.Request("caf\xE9 cr\xE8me", SearchType::AllWords)).end,
              SearchEnd::Finished);
    // Only the five encodings hold both words. The Greek file gives no such word, and the
    // ISO-8859-1 page's word is a different one.
    EXPECT_EQ(f.session.results.filesFound, names);
}

} // namespace
} // namespace trovella
