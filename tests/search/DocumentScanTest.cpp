// The scanner on documents: it reads a document's text, as the index run read it, not the
// bytes of its file.

#include "search/ExtractScanner.h"

#include "documents/DocumentCache.h"
#include "documents/DocumentText.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteDocumentFixture;
using test::WriteFixture;

// The user's document cache is made once per process, on its first use: the documents
// of these tests go to a folder of their own, never to the cache of whoever runs them.
class PrivateUserCache : public testing::Environment {
public:
    void SetUp() override {
        setenv("XDG_CACHE_HOME", folder_.path().c_str(), 1);
        // The fixtures' documents are all new: kept at once.
        DocumentCache::User().SetSettle(std::chrono::nanoseconds(0));
    }

private:
    const TempDir folder_;
};
[[maybe_unused]] testing::Environment* const kPrivateUserCache =
    testing::AddGlobalTestEnvironment(new PrivateUserCache);

const std::vector<std::string> kKinds = {"odt", "docx", "xlsx", "pptx", "epub", "pdf"};

ScanSettings Settings(std::vector<std::string> words, SearchType type, int sizeIndex = 0) {
    ScanSettings s;
    s.searchWords = std::move(words);
    s.searchType = type;
    s.sizeOfExtractIndex = sizeIndex;
    return s;
}

bool PhraseIn(const std::string& path, std::vector<std::string> words) {
    ExtractScanner scanner;
    scanner.settings = Settings(std::move(words), SearchType::ExactPhrase);
    scanner.phraseTestOnly = true;
    scanner.ScanFile(path);
    EXPECT_TRUE(scanner.extracts().empty());
    return scanner.phraseFound();
}

std::vector<std::string> ExtractsOf(const std::string& path, std::vector<std::string> words,
                                    SearchType type, int sizeIndex = 0) {
    ExtractScanner scanner;
    scanner.settings = Settings(std::move(words), type, sizeIndex);
    scanner.ScanFile(path);
    return scanner.extracts();
}

// The extracts without their tenth markers ("7} "), which the length of each kind's text
// decides.
std::vector<std::string> Passages(std::vector<std::string> extracts) {
    for (std::string& e : extracts) {
        EXPECT_EQ(e.compare(1, 2, "} "), 0) << e;
        e.erase(0, 3);
    }
    return extracts;
}

// Numbered lines of filler, so that a document is as long as a test needs.
std::vector<std::string> Filler(std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back("filler line number " + std::to_string(i));
    return lines;
}

TEST(DocumentScan, APhraseRunsOnAcrossParagraphsAndPages) {
    // A PDF of the fixtures holds forty lines to a page: the phrase begins on the last
    // line of the first page and ends on the first of the second.
    std::vector<std::string> lines = Filler(39);
    lines.push_back("The harbour wall");
    lines.push_back("stands firm by the sea");

    // Words that the file's own bytes hold (member names, the PDF's operators) but its
    // text does not: found only by a scan of the file instead of the text.
    struct Kind {
        const char* extension;
        std::vector<std::string> onlyInTheFile;
    };
    const std::vector<Kind> kinds = {
        {"odt", {"content", "xml"}},        {"docx", {"document", "xml"}},
        {"xlsx", {"sharedstrings", "xml"}}, {"pptx", {"slides", "slide"}},
        {"epub", {"container", "xml"}},     {"pdf", {"tf", "tl"}},
    };
    ASSERT_EQ(kinds.size(), kKinds.size());
    TempDir dir;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.extension);
        const std::string path =
            WriteDocumentFixture(dir / (std::string("doc.") + k.extension), lines);
        EXPECT_TRUE(PhraseIn(path, {"wall", "stands"}));
        EXPECT_TRUE(PhraseIn(path, {"harbour", "wall", "stands", "firm"}));
        EXPECT_TRUE(PhraseIn(path, {"number", "the", "harbour"}));
        EXPECT_FALSE(PhraseIn(path, {"stands", "wall"}));
        EXPECT_FALSE(PhraseIn(path, {"wall", "firm"}));
        EXPECT_FALSE(PhraseIn(path, k.onlyInTheFile));
    }

    // The texts were kept in the user's cache folder, which XDG_CACHE_HOME places.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cacheHome, nullptr);
    std::size_t entries = 0;
    std::error_code ec;
    for (const auto& e :
         fs::directory_iterator(fs::path(cacheHome) / "Quillon Systems/documents", ec))
        entries += e.path().extension() == ".trvldoc";
    EXPECT_GE(entries, kinds.size());
}

TEST(DocumentScan, ExtractsHighlightTheWordsAndShowEachLineBreak) {
    const std::vector<std::string> lines = {"Alpha beta gamma", "delta epsilon zeta", "eta theta"};
    struct Search {
        std::vector<std::string> words;
        SearchType type;
        std::vector<std::string> want;
    };
    const std::vector<Search> searches = {
        {{"gamma", "delta"},
         SearchType::ExactPhrase,
         {"... beta <b>gamma</b>/ <b>delta</b> epsilon ..."}},
        {{"alpha", "theta"},
         SearchType::AnyWord,
         {"... <b>Alpha</b> beta gamma/ ...", "... zeta/ eta <b>theta</b>/ ..."}},
    };
    TempDir dir;
    for (const std::string& kind : kKinds) {
        const std::string path = WriteDocumentFixture(dir / ("doc." + kind), lines);
        for (const Search& s : searches) {
            SCOPED_TRACE(kind + ": " + s.words[0]);
            EXPECT_EQ(Passages(ExtractsOf(path, s.words, s.type)), s.want);
        }
    }
}

// The tenth an occurrence at text position pos of a text of length n lies in, as the
// extracts mark it (positions counted from 1, the chunk's start too).
long TenthOf(std::size_t pos, std::size_t n) {
    return std::lround(10.0 * static_cast<double>(pos + 2) / static_cast<double>(n));
}

TEST(DocumentScan, TheTenthMarkerIsTheTenthOfTheText) {
    // The word lies in the seventh tenth of the text, which spans several chunks. The
    // zipped files are far shorter than their text, and a PDF longer: a marker taken
    // from the file's size would be another.
    std::vector<std::string> lines = Filler(300);
    lines[210] = "the lighthouse keeper";
    TempDir dir;
    for (const std::string& kind : kKinds) {
        SCOPED_TRACE(kind);
        const std::string path = WriteDocumentFixture(dir / ("long." + kind), lines);
        DocumentText text;
        ASSERT_TRUE(ReadDocument(path, DocumentKindOf(path), text).ok());
        const std::size_t pos = text.text.find("lighthouse");
        ASSERT_NE(pos, std::string::npos);
        ASSERT_GT(pos, kScanChunkSize) << "the chunk's start counts in the marker";
        ASSERT_EQ(TenthOf(pos, text.text.size()), 7);
        ASSERT_NE(TenthOf(pos, static_cast<std::size_t>(fs::file_size(path))), 7);

        const std::vector<std::string> got =
            ExtractsOf(path, {"lighthouse", "keeper"}, SearchType::ExactPhrase);
        EXPECT_EQ(got, std::vector<std::string>{"7} ... the <b>lighthouse</b> <b>keeper</b>/ ..."});
    }
}

TEST(DocumentScan, AmpersandsAndAngleBracketsAreTextNeverMarkup) {
    const std::vector<std::string> lines = {"if a < b and c > d then", "Tom & Jerry say <b>hi</b>"};
    TempDir dir;
    // In a text file, a "<" with a ">" after it on its line opens markup and hides what
    // lies between: the document's "<" is a character of its text.
    const std::string text = dir.Write("plain.txt", lines[0] + "\r\n");
    ASSERT_FALSE(PhraseIn(text, {"b", "and", "c"}));
    for (const std::string& kind : kKinds) {
        SCOPED_TRACE(kind);
        const std::string path = WriteDocumentFixture(dir / ("doc." + kind), lines);
        EXPECT_TRUE(PhraseIn(path, {"b", "and", "c"}));
        EXPECT_TRUE(PhraseIn(path, {"c", "d", "then", "tom"}));
        EXPECT_TRUE(PhraseIn(path, {"tom", "jerry", "say"}));
        // "&" is shown as itself, "<" and ">" as their references, as in a web page's
        // extracts; the only tags are the highlights.
        EXPECT_EQ(Passages(ExtractsOf(path, {"and", "hi"}, SearchType::AnyWord, 1)),
                  (std::vector<std::string>{"... a &lt; b <b>and</b> c &gt; d then/ Tom & ...",
                                            "... & Jerry say &lt;b&gt;<b>hi</b>&lt;/b&gt;/ ..."}));
    }
}

TEST(DocumentScan, AFileThatIsNoDocumentIsScannedAsTheTextItIs) {
    // An index made without documents may hold a text file under a document's name.
    const std::string bytes = "Well known facts\r\nif a < b > c then\r\nCaf\xC3\xA9 well known\r\n";
    TempDir dir;
    const std::string text = dir.Write("notes.txt", bytes);
    const auto want = ExtractsOf(text, {"well", "known"}, SearchType::ExactPhrase, 1);
    ASSERT_EQ(want.size(), 2u);
    for (const char* name : {"notes.docx", "notes.pdf", "notes.epub", "notes.ODT"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Write(name, bytes);
        EXPECT_TRUE(PhraseIn(path, {"caf\xE9", "well"}));
        EXPECT_FALSE(PhraseIn(path, {"b", "c"})) << "markup of a text file";
        EXPECT_EQ(ExtractsOf(path, {"well", "known"}, SearchType::ExactPhrase, 1), want);
    }
}

TEST(DocumentScan, ADocumentThatCannotBeReadYieldsNothing) {
    const std::vector<std::string> lines = {"The harbour wall", "stands firm"};
    const std::string docx = test::DocumentFixture("docx", lines);
    TempDir dir;
    fs::create_directory(dir / "folder.pptx");
    struct Case {
        const char* name;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"a docx cut short", WriteFixture(dir / "cut.docx", docx.substr(0, docx.size() / 2))},
        {"an empty odt", WriteFixture(dir / "empty.odt", "")},
        {"an epub without its package",
         WriteFixture(dir / "bad.epub",
                      test::Zip(test::Without(test::Epub("", lines), "OEBPS/content.opf")))},
        {"a folder", dir / "folder.pptx"},
        {"a missing pdf", dir / "missing.pdf"},
        // Its bytes hold the words as text: a PDF that cannot be read shows none of them.
        {"a damaged pdf", WriteFixture(dir / "damaged.pdf",
                                       "%PDF-1.4\n1 0 obj (The harbour wall stands firm) Tj\n")},
    };
    const std::string good = WriteFixture(dir / "good.docx", docx);
    ExtractScanner scanner;
    scanner.settings = Settings({"harbour", "stands"}, SearchType::AnyWord);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a document that was read, so that nothing of its text is left over.
        scanner.ScanFile(good);
        ASSERT_EQ(scanner.numExtracts(), 1);
        scanner.ScanFile(c.path);
        EXPECT_EQ(scanner.numExtracts(), 0);
        EXPECT_FALSE(PhraseIn(c.path, {"harbour", "wall"}));
    }
    scanner.ScanFile(good);
    EXPECT_EQ(scanner.numExtracts(), 1);
}

} // namespace
} // namespace trovella
