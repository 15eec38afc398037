// What the lists of found files show of a document, and of every other file as before.

#include "documents/FoundFileHead.h"

#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"
#include "text/HtmlHead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace trovella {
namespace {

using test::TempDir;
using test::WriteFixture;
using test::Zip;

// The user's document cache is made once per process, on its first use: the documents
// of these tests go to a folder of their own, never to the cache of whoever runs them.
class PrivateUserCache : public testing::Environment {
public:
    void SetUp() override { setenv("XDG_CACHE_HOME", folder_.path().c_str(), 1); }

private:
    const TempDir folder_;
};
[[maybe_unused]] testing::Environment* const kPrivateUserCache =
    testing::AddGlobalTestEnvironment(new PrivateUserCache);

struct Head {
    std::string title, firstText;
};

Head TitleOf(const std::string& path, std::size_t n = 100) {
    Head head{"", "left from an earlier file"};
    head.title = FoundFileTitle(path, head.firstText, n);
    return head;
}

// A one-page PDF with the given entries of its document information.
std::string PdfWithInfo(const std::string& info) {
    return test::Pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R >> >> >>",
                      test::PdfStream("BT /F1 12 Tf 72 720 Td (Page text) Tj ET"),
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                      "/Encoding /WinAnsiEncoding >>",
                      "<< " + info + " >>"},
                     "/Info 6 0 R");
}

TEST(FoundFileHead, ADocumentGivesTheTitleAndDescriptionOfItsMetadata) {
    TempDir dir;
    // Every zipped kind of the fixtures has the title "Tîtle" and the description "Desc".
    for (const test::ZippedKind& k : test::ZippedKinds()) {
        SCOPED_TRACE(k.extension);
        const std::string path = test::WriteDocumentFixture(
            dir / (std::string("doc.") + k.extension), {"First paragraph", "second"});
        const Head head = TitleOf(path);
        EXPECT_EQ(head.title, "T\xEEtle");
        EXPECT_EQ(head.firstText, "");
        EXPECT_EQ(FoundFileDescription(path, 100), "Desc");
    }

    // As a web page's title, the title is engine text not yet decoded for display: its
    // "&" stays "&amp;", so that showing it decodes each reference once.
    struct Case {
        const char* name;
        std::string bytes, title, description;
    };
    const std::vector<Case> cases = {
        {"doc.docx",
         Zip({{"word/document.xml", test::DocxDocument("", {"Body text"})},
              {"docProps/core.xml",
               test::CoreXml("Fish &amp; Chips \u03A9", "A &lt;b&gt; tale of caf\u00E9s")}}),
         "Fish &amp; Chips &#937;", "A &lt;b&gt; tale of caf\xE9s"},
        {"doc.pdf", PdfWithInfo("/Title (Tides & times) /Subject (Harbour <notes> \\351)"),
         "Tides &amp; times", "Harbour &lt;notes&gt; \xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFixture(dir / c.name, c.bytes);
        const Head head = TitleOf(path);
        EXPECT_EQ(head.title, c.title);
        EXPECT_EQ(head.firstText, "");
        EXPECT_EQ(FoundFileDescription(path, 100), c.description);
    }
}

TEST(FoundFileHead, ADescriptionIsCutNeverInsideAReference) {
    TempDir dir;
    const std::string path = WriteFixture(
        dir / "doc.docx",
        Zip({{"word/document.xml", test::DocxDocument("", {"x"})},
             {"docProps/core.xml", test::CoreXml("T", "Fish &amp; chips \u03A9 end")}}));
    // Engine text: "Fish &amp; chips &#937; end", the references at 5 to 9 and 17 to 22.
    // The limit counts characters, "&#937;" (a character beyond Windows-1252) as one.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {100, "Fish &amp; chips &#937; end"},
        {22, "Fish &amp; chips &#937; end"},
        {21, "Fish &amp; chips &#937; en"},
        {18, "Fish &amp; chips &#937;"},
        {17, "Fish &amp; chips "},
        {10, "Fish &amp;"},
        {9, "Fish "},
        {6, "Fish "},
        {4, "Fish"},
        {0, ""},
    };
    for (const auto& [limit, want] : cases)
        EXPECT_EQ(FoundFileDescription(path, limit), want) << limit;
}

// A document without a title, a docx whose first paragraph is blank.
std::string UntitledDocx(const std::vector<std::string>& paragraphs) {
    return Zip(test::Without(test::Docx("", paragraphs), "docProps/core.xml"));
}

TEST(FoundFileHead, WithoutATitleTheFirstLineWithTextIsShown) {
    TempDir dir;
    // Shown: "&" as itself, Ω as its reference, as the first text of a text file shows
    // them. "Fish & chips " is 13 characters, "&#937;" the 14th.
    const std::string docx = WriteFixture(
        dir / "untitled.docx", UntitledDocx({" ", "Fish &amp; chips \u03A9 end", "second line"}));
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {100, "Fish & chips &#937; end"},
        {18, "Fish & chips &#937; end"},
        {17, "Fish & chips &#937; en"},
        {14, "Fish & chips &#937;"},
        {13, "Fish & chips "},
        {5, "Fish "},
        {0, ""},
    };
    for (const auto& [n, want] : cases) {
        SCOPED_TRACE(n);
        const Head head = TitleOf(docx, n);
        EXPECT_EQ(head.title, "Not HTML file");
        EXPECT_EQ(head.firstText, want);
    }
    EXPECT_EQ(FoundFileDescription(docx, 100), "");

    // A PDF of the fixtures has no document information; a document without text shows
    // none.
    const std::string pdf =
        test::WriteDocumentFixture(dir / "untitled.pdf", {"Quiet harbour & dawn", "more"});
    EXPECT_EQ(TitleOf(pdf).title, "Not HTML file");
    EXPECT_EQ(TitleOf(pdf).firstText, "Quiet harbour & dawn");
    const std::string empty = WriteFixture(dir / "empty.docx", UntitledDocx({}));
    EXPECT_EQ(TitleOf(empty).title, "Not HTML file");
    EXPECT_EQ(TitleOf(empty).firstText, "");
}

// The cut that keeps a reference whole must not take the "&" of the text (a decoded
// "&amp;") for the start of one.
TEST(FoundFileHead, AnAmpersandOfTheTextDoesNotShortenTheFirstLine) {
    TempDir dir;
    const std::string docx = WriteFixture(
        dir / "untitled.docx", UntitledDocx({"Fish &amp; chips are fried \u03A9 daily"}));
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {10, "Fish & chi"},
        {7, "Fish & "},
        {23, "Fish & chips are fried "},
        {24, "Fish & chips are fried &#937;"},
        {25, "Fish & chips are fried &#937; "},
    };
    for (const auto& [n, want] : cases)
        EXPECT_EQ(TitleOf(docx, n).firstText, want) << n;
}

// Poppler ends the text of each page with a form feed: a PDF whose first page holds no
// text (a cover picture) must not be shown by it.
TEST(FoundFileHead, APdfWhoseFirstPageHoldsNoTextShowsTheTextOfTheNext) {
    TempDir dir;
    std::vector<std::string> lines(40, ""); // the first page of the fixture's PDF
    lines.push_back("Second page text");
    const std::string pdf = test::WriteDocumentFixture(dir / "cover.pdf", lines);
    const Head head = TitleOf(pdf);
    EXPECT_EQ(head.title, "Not HTML file");
    EXPECT_EQ(head.firstText, "Second page text");
}

TEST(FoundFileHead, EveryOtherFileIsLookedAtAsBefore) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.epub");
    const std::vector<std::string> paths = {
        dir.Write("page.htm", "<html><head><title>Caf&eacute; &amp; bar</title>"
                              "<meta name=\"description\" content=\"Tides &amp; times\">"
                              "</head><body>text</body></html>\r\n"),
        dir.Write("notes.txt", "  \r\nFirst & line \xCE\xA9 of the notes\r\nsecond\r\n"),
        // A text file under a document's name: it cannot be read as a document.
        dir.Write("notes.docx", "Plain notes under a document's name\r\n"),
        dir.Write("notes.pdf", "<html><head><title>Not a PDF</title></head></html>\r\n"),
        dir / "missing.odt",
        dir / "folder.epub",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        for (std::size_t n : {100u, 12u}) {
            std::string wantFirst;
            const std::string want = GetHtmlTitle(path, wantFirst, n);
            const Head head = TitleOf(path, n);
            EXPECT_EQ(head.title, want);
            EXPECT_EQ(head.firstText, wantFirst);
        }
        EXPECT_EQ(FoundFileDescription(path, 100), GetMetaContent(path, "description", 100));
    }
    // What was compared are real titles, descriptions and first lines.
    EXPECT_EQ(TitleOf(paths[0]).title, "Caf&eacute; &amp; bar");
    EXPECT_EQ(FoundFileDescription(paths[0], 100), "Tides &amp; times");
    EXPECT_EQ(TitleOf(paths[2]).firstText, "Plain notes under a document's name");
}

} // namespace
} // namespace trovella
