// Searching with accents ignored: a word finds every indexed word that differs from it
// only by accents, whatever the encoding of the file it came from, in every search type
// and stem; the phrase test and the extracts' highlighting match the same way.

#include "indexing/IndexRun.h"
#include "reports/TextReport.h"
#include "search/ExtractScanner.h"
#include "search/WordSearch.h"
#include "tests/indexing/RunProject.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace trovella {
namespace {

using test::ScriptedHost;
using test::TempDir;
using Files = std::vector<std::string>;

struct AccentProject : test::RunProject {
    AccentProject() {
        Write("w1252.txt", "Le caf\xE9 cr\xE8me est bon\r\n");
        Write("utf8.txt", "CAF\xC3\x89 CR\xC3\x88ME ici\r\n");
        Write("plain.txt", "un cafe creme\r\n");
        Write("other.txt", "caff\xE9 latte\r\n");
        // A longer word that begins with the same letters is another word.
        Write("longer.txt", "la cafeteria ferme\r\n");
        ScriptedHost host;
        EXPECT_EQ(Start(host).end, IndexRunEnd::Completed);
    }

    // The files found, in byte order, and the search's results.
    Files Found(const std::string& words, SearchType type, bool ignoreAccents,
                SearchResults* results = nullptr, SearchRequest* used = nullptr) const {
        SearchRequest r;
        r.indexFile = IndexPath();
        r.topFolder = top + "/";
        r.searchWordsText = words;
        r.type = type;
        r.ignoreAccents = ignoreAccents;
        r.windowCaption = "Search";
        ScriptedHost host;
        RunControl control;
        SearchSession session;
        Searcher searcher(session, host, control);
        EXPECT_EQ(searcher.ClickSearch(r).end, SearchEnd::Finished) << words;
        Files found = session.results.filesFound;
        std::sort(found.begin(), found.end());
        if (results)
            *results = session.results;
        if (used)
            *used = r;
        return found;
    }
};

TEST(AccentSearch, EveryTypeAndStemFindsTheWordWhateverItsAccents) {
    AccentProject p;
    const Files three = {"plain.txt", "utf8.txt", "w1252.txt"};
    struct Case {
        std::string words;
        SearchType type;
        bool ignoreAccents;
        Files found;
    };
    const std::vector<Case> cases = {
        {"cafe", SearchType::AnyWord, true, three},
        {"CAF\xC9", SearchType::AnyWord, true, three},
        {"cafe creme", SearchType::ExactPhrase, true, three},
        {"creme est", SearchType::ExactPhrase, true, {"w1252.txt"}},
        {"cafe bon", SearchType::AllWords, true, {"w1252.txt"}},
        {"cr\xE9*", SearchType::AnyWord, true, three},
        {"caff*", SearchType::AnyWord, true, {"other.txt"}},
        {"cafeteria", SearchType::AnyWord, true, {"longer.txt"}},
        {"cafe*", SearchType::AnyWord, true, {"longer.txt", "plain.txt", "utf8.txt", "w1252.txt"}},
        // Heeded, the accents keep the words apart as before.
        {"cafe", SearchType::AnyWord, false, {"plain.txt"}},
        {"caf\xE9", SearchType::AnyWord, false, {"utf8.txt", "w1252.txt"}},
        {"caf\xE9 cr\xE8me", SearchType::ExactPhrase, false, {"utf8.txt", "w1252.txt"}},
        {"cr\xE9*", SearchType::AnyWord, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words + (c.ignoreAccents ? " (accents ignored)" : ""));
        EXPECT_EQ(p.Found(c.words, c.type, c.ignoreAccents), c.found);
    }
}

TEST(AccentSearch, TheReportShowsTheWordsFoundAndHighlightsThem) {
    AccentProject p;
    SearchResults results;
    SearchRequest request;
    p.Found("cafe", SearchType::AnyWord, true, &results, &request);
    EXPECT_EQ(results.matchedWords, (Files{"cafe", "caf\xE9"}));
    StringReportDisplay display;
    ScriptedHost host;
    ShowTextReport(request, results, -1, display, host);
    EXPECT_NE(display.text.find("Expanded: cafe, caf\xE9\r\n"), std::string::npos) << display.text;

    // The extract of a web page marks the word in the form it has there.
    ExtractScanner scanner;
    scanner.settings.searchWords = {"cafe", "creme"};
    scanner.settings.searchType = SearchType::ExactPhrase;
    scanner.settings.ignoreAccents = true;
    scanner.ScanFile(p.dir.Write("page.htm", "<p>Un Caf\xE9 Cr\xE8me noir</p>\r\n"));
    ASSERT_EQ(scanner.extracts().size(), 1u);
    EXPECT_NE(scanner.extracts()[0].find("<b>Caf\xE9</b> <b>Cr\xE8me</b>"), std::string::npos)
        << scanner.extracts()[0];
}

} // namespace
} // namespace trovella
