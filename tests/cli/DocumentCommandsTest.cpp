// Documents through trvl: index --documents, search, and list-files with and without
// them, as the front end calls the commands.

#include "cli/Commands.h"
#include "tests/cli/CommandCall.h"

#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace trovella::cli {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The user's document cache is made once per process, on its first use, and a search
// keeps a copy of the index text in the user's data folder: both go to folders of the
// tests (the data folder the one ctest names, if it names one), never to those of
// whoever runs them.
class PrivateUserFolders : public testing::Environment {
public:
    void SetUp() override {
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 0);
    }

private:
    const TempDir folder_;
};
[[maybe_unused]] testing::Environment* const kPrivateUserFolders =
    testing::AddGlobalTestEnvironment(new PrivateUserFolders);

// A tree of a Word file with a title, an untitled PDF, a text file that holds the Word
// file's words but not its phrase, and a document that cannot be read.
struct DocumentTree {
    TempDir dir;
    std::string top = dir / "top";
    std::string out = dir / "out";
    DocumentTree() {
        fs::create_directories(out);
        test::WriteFixture(
            top + "/report.docx",
            test::Zip({{"word/document.xml",
                        test::DocxDocument(
                            "", {"The harbour wall", "stands firm &amp; &lt;b&gt;tall&lt;/b&gt;"})},
                       {"docProps/core.xml",
                        test::CoreXml("Harbour report \u00E9t\u00E9", "Tides &amp; walls")}}));
        test::WriteDocumentFixture(top + "/scan.pdf", {"Quiet harbour at dawn"});
        dir.Write("top/notes.txt", "Harbour notes\r\nit stands by the wall\r\n");
        // A zip archive cut short: no document, and no text file either.
        const std::string odt = test::DocumentFixture("odt", {"The harbour wall"});
        test::WriteFixture(top + "/broken.odt", odt.substr(0, odt.size() / 2));
    }
    Args Options(bool documents) const {
        Args args = {"--name", "docs", "--title",    "T", "--top",   top,
                     "--out",  out,    "--min-size", "0", "--quiet", "--yes"};
        if (documents)
            args.push_back("--documents");
        return args;
    }
    std::string Index() const { return out + "/docs_index.trvl"; }
    Output Search(const Args& words) const {
        Args args = {Index(), "--top", top};
        args.insert(args.end(), words.begin(), words.end());
        return Call(cli::Search, args);
    }
};

const std::string kFound = "Number of files found with matches: ";
const std::string kBrokenNamed = "trvl: the document broken.odt could not be read and was left "
                                 "out: ";

TEST(DocumentCommands, AnIndexWithDocumentsFindsTheirPhrasesAndShowsTheirTitles) {
    DocumentTree t;
    Output o = Call(Index, t.Options(true));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.rfind(kBrokenNamed, 0), 0u) << o.err;
    EXPECT_NE(o.out.find("One document could not be read and was left out: broken.odt ("),
              std::string::npos)
        << o.out;

    // The phrase runs across the Word file's two paragraphs; the text file holds both
    // words, not the phrase.
    o = t.Search({"--type", "phrase", "wall", "stands"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "Harbour report \xC3\xA9t\xC3\xA9\n" + t.top + "/report.docx\n\n" + kFound + "1\n");
    EXPECT_EQ(o.err, "");

    // Each document is listed by its title or, without one, its first line.
    o = t.Search({"--type", "any", "harbour"});
    EXPECT_EQ(o.status, 0) << o.err;
    for (const std::string& listed :
         {"Harbour report \xC3\xA9t\xC3\xA9\n" + t.top + "/report.docx\n\n",
          "\"Quiet harbour at dawn\"\n" + t.top + "/scan.pdf\n\n",
          "\"Harbour notes\"\n" + t.top + "/notes.txt\n\n"})
        EXPECT_NE(o.out.find(listed), std::string::npos) << listed << "in\n" << o.out;
    EXPECT_NE(o.out.find(kFound + "3\n"), std::string::npos) << o.out;

    // The text report: the title, the description and an extract of the document's text,
    // its "&" and "<b>" shown as written and its paragraphs parted by "/".
    o = t.Search({"--type", "phrase", "--report", "text", "wall", "stands"});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::size_t report = o.out.find("\nSearch words: wall stands\n");
    ASSERT_NE(report, std::string::npos) << o.out;
    const std::string shown = o.out.substr(report);
    EXPECT_NE(shown.find("\nHarbour report \xC3\xA9t\xC3\xA9\nDescription: Tides & walls\n" +
                         t.top + "/report.docx\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("} ... harbour wall/ stands firm & <b>tall</b>/ ..."), std::string::npos)
        << shown;
}

// A document's text "<b>tall</b>" reaches the report as references: it is shown as it
// stands, never taken for the scanner's highlight.
TEST(DocumentCommands, TheHtmlReportShowsMarkupOfTheTextAsText) {
    DocumentTree t;
    Output o = Call(Index, t.Options(true));
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string page = t.dir / "report.htm";
    o = t.Search({"--type", "phrase", "--report", "html=" + page, "wall", "stands"});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string html = test::ReadAll(page);
    EXPECT_NE(html.find("<b>wall</b>"), std::string::npos) << html;
    EXPECT_NE(html.find("firm &amp; &lt;b&gt;tall&lt;/b&gt;"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>tall</b>"), std::string::npos) << html;
}

TEST(DocumentCommands, ListFilesTakesDocumentsOnlyWhenAsked) {
    DocumentTree t;
    Args listing = {"--top", t.top, "--min-size", "0"};
    Output o = Call(ListFiles, listing);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.rfind("1. notes.txt\n\nnotes.txt\n\n", 0), 0u) << o.out;

    // The document that cannot be read is named and left out; the listing is still the
    // tree's list.
    listing.push_back("--documents");
    o = Call(ListFiles, listing);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.rfind(kBrokenNamed, 0), 0u) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(o.out.rfind("1. notes.txt\n2. report.docx\n3. scan.pdf\n\n"
                          "notes.txt\nreport.docx\nscan.pdf\n\n",
                          0),
              0u)
        << o.out;
}

TEST(DocumentCommands, AnIndexWithoutDocumentsHoldsNone) {
    DocumentTree t;
    Output o = Call(Index, t.Options(false));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    o = t.Search({"--type", "any", "harbour"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "\"Harbour notes\"\n" + t.top + "/notes.txt\n\n" + kFound + "1\n");
}

} // namespace
} // namespace trovella::cli
