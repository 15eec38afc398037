// Searching with accents ignored: a word finds every indexed word that differs from it
// only by accents, whatever the encoding of the file it came from, in every search type
// and stem; the phrase test and the extracts' highlighting match the same way.

#include "base/Codec1252.h"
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

// A project indexed once its files are written, and searched.
struct SearchedProject : test::RunProject {
    void Index() const {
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

struct AccentProject : SearchedProject {
    AccentProject() {
        Write("w1252.txt", "Le caf\xE9 cr\xE8me est bon\r\n");
        Write("utf8.txt", "CAF\xC3\x89 CR\xC3\x88ME ici\r\n");
        Write("plain.txt", "un cafe creme\r\n");
        Write("other.txt", "caff\xE9 latte\r\n");
        // A longer word that begins with the same letters is another word.
        Write("longer.txt", "la cafeteria ferme\r\n");
        Index();
    }
};

// Words searched for, how, and the files they must find.
struct Case {
    std::string words;
    SearchType type;
    bool ignoreAccents;
    Files found;
};

TEST(AccentSearch, EveryTypeAndStemFindsTheWordWhateverItsAccents) {
    AccentProject p;
    const Files three = {"plain.txt", "utf8.txt", "w1252.txt"};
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

// Š Œ Ž Ÿ and their lower case are letters like the others: a word holding one is
// indexed whole, whatever the file's encoding, and found by every search.
struct CaronProject : SearchedProject {
    CaronProject() {
        Write("cs1252.txt", W("Soubor je poškozený, další šipky vlevo.\r\n"));
        Write("csutf8.txt", "\xC5\xA0IPKY a \xC5\xBD"
                            "ena, Dal\xC5\xA1\xC3\xAD\r\n");
        Write("fr1252.txt", W("Le cœur de la ville\r\n"));
        Write("frutf8.txt", "C\xC5\x92UR \xC5\xBE"
                            "ENA \xC5\xB8\r\n");
        Write("plain.txt", "zena sipky coeur\r\n");
        Index();
    }
    static std::string W(const std::string& utf8) { return Utf8To1252(utf8); }
};

TEST(AccentSearch, CaronAndLigatureLettersAreIndexedWholeAndFound) {
    CaronProject p;
    const std::string text = test::Decompress(p.IndexPath());
    for (const std::string word : {"poškozený", "další", "šipky", "žena", "cœur", "ÿ"})
        EXPECT_NE(text.find(",\"" + CaronProject::W(word) + "\"\r\n"), std::string::npos) << word;
    for (const std::string fragment : {"kozený", "ipky", "ena", "ur", "dal"})
        EXPECT_EQ(text.find(",\"" + CaronProject::W(fragment) + "\"\r\n"), std::string::npos)
            << fragment;

    const std::vector<Case> cases = {
        {"poškozený", SearchType::AnyWord, false, {"cs1252.txt"}},
        {"POŠKOZENÝ DALŠÍ", SearchType::AllWords, false, {"cs1252.txt"}},
        {"další", SearchType::AnyWord, false, {"cs1252.txt", "csutf8.txt"}},
        {"šipky", SearchType::AnyWord, false, {"cs1252.txt", "csutf8.txt"}},
        {"další šipky", SearchType::ExactPhrase, false, {"cs1252.txt"}},
        {"ŠIP*", SearchType::AnyWord, false, {"cs1252.txt", "csutf8.txt"}},
        {"cœur", SearchType::AnyWord, false, {"fr1252.txt", "frutf8.txt"}},
        {"CŒUR de", SearchType::ExactPhrase, false, {"fr1252.txt"}},
        {"žena", SearchType::AnyWord, false, {"csutf8.txt", "frutf8.txt"}},
        {"ŽENA", SearchType::AnyWord, false, {"csutf8.txt", "frutf8.txt"}},
        {"Že*", SearchType::AnyWord, false, {"csutf8.txt", "frutf8.txt"}},
        {"a žena", SearchType::ExactPhrase, false, {"csutf8.txt"}},
        {"zena", SearchType::AnyWord, false, {"plain.txt"}},
        {"zena", SearchType::AnyWord, true, {"csutf8.txt", "frutf8.txt", "plain.txt"}},
        {"ze*", SearchType::AnyWord, true, {"csutf8.txt", "frutf8.txt", "plain.txt"}},
        {"sipky", SearchType::AnyWord, true, {"cs1252.txt", "csutf8.txt", "plain.txt"}},
        {"dalsi sipky", SearchType::ExactPhrase, true, {"cs1252.txt"}},
        // œ is more than an o with an accent.
        {"coeur", SearchType::AnyWord, true, {"plain.txt"}},
        // The fragments that cut words gave are no words.
        {"ipky", SearchType::AnyWord, false, {}},
        {"kozený", SearchType::AnyWord, false, {}},
        {"ur", SearchType::AnyWord, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words + (c.ignoreAccents ? " (accents ignored)" : ""));
        EXPECT_EQ(p.Found(CaronProject::W(c.words), c.type, c.ignoreAccents), c.found);
    }

    // The extracts mark the whole word, never a fragment of it.
    ExtractScanner scanner;
    scanner.settings.searchWords = {CaronProject::W("šipky")};
    scanner.ScanFile(p.Path("cs1252.txt"));
    ASSERT_EQ(scanner.extracts().size(), 1u);
    EXPECT_NE(scanner.extracts()[0].find(CaronProject::W("<b>šipky</b>")), std::string::npos)
        << scanner.extracts()[0];
    scanner.settings.searchWords = {"ipky"};
    scanner.ScanFile(p.Path("cs1252.txt"));
    EXPECT_TRUE(scanner.extracts().empty());
}

TEST(AccentSearch, WordsWithCaronAndLigatureLettersAreLeftOutWithAccentedOnes) {
    SearchedProject p;
    p.settings.excludeSpecialLetters = 1;
    p.Write("mixed.txt",
            Utf8To1252("plain words then poškozený cœur žena and more plain words\r\n"));
    p.Index();
    const std::string text = test::Decompress(p.IndexPath());
    EXPECT_NE(text.find(",\"plain\"\r\n"), std::string::npos) << text;
    for (const std::string word : {"poškozený", "cœur", "žena", "kozený", "ur", "ena", "po"})
        EXPECT_EQ(text.find(",\"" + Utf8To1252(word) + "\"\r\n"), std::string::npos) << word;
}

} // namespace
} // namespace trovella
