/*
 * Tests how text is taken from PDF, OpenDocument, Office Open XML and EPUB files, and how the
 * on-disk cache of those texts behaves. Each test builds its documents through the fixtures, as
 * bytes or as files in a temporary folder. It hands them to ReadZippedDocument or ReadDocument, or
 * to DocumentCache::Get, and checks the engine text that comes back: lines closed by CRLF,
 * Windows-1252 bytes with numeric references for other characters, and markup characters escaped.
 * Two helpers split that text into its non-empty lines and scan it for broken or needless escapes,
 * and ExpectFailed requires a message and empty output wherever a read fails. The cache tests
 * count extractions and hits across fresh cache objects on one folder, so each later object sees
 * only what an earlier one left on disk.
 */
#include "documents/DocumentText.h"
#include "base/Codec1252.h"
#include "base/FileStamp.h"
#include "base/TemporaryFiles.h"
#include "documents/DocumentCache.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace trovella {
namespace {

// The fixtures' documents are all new: their texts are kept at once, without the margin
// that a file changed within the clock tick of its reading needs.
constexpr std::chrono::nanoseconds kNew{0};

// What a cache folder holds.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    // Lists only the folder's direct children, in the directory iterator's unspecified order, so
    // callers compare counts or names, never positions; an absent folder makes directory_iterator
    // throw.
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        found.push_back(e.path());
    return found;
}

// Every document is built by the fixtures, byte by byte, so that each one holds exactly
// the trap its test is about.
using test::CoreXml;
using test::Docx;
using test::DocxDocument;
using test::Epub;
using test::kDecl;
using test::kParagraphsXml;
using test::kWantLines;
using test::Member;
using test::Odt;
using test::OnePagePdf;
using test::Paragraphs;
using test::Slide;
using test::Without;
using test::Xhtml;
using test::Zip;
using test::ZippedKind;
using test::ZippedKinds;

// ---------------------------------------------------------------------------------------
// Checks.

// The lines of engine text, without the empty ones a separation may leave.
std::vector<std::string> NonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Lines end only at a CRLF pair; a lone LF or CR stays inside the line it is found in.
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // No further CRLF: whatever remains is the last line, even though no break closes it.
        if (end == std::string::npos)
            end = text.size();
        // An empty span between two adjacent CRLFs is skipped, e.g. "a\r\n\r\nb" gives {"a", "b"}.
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        // Jumps past the two-byte break; when no break was found, start becomes size + 2 and the
        // loop ends. For "ab\r\n", end is 2, "ab" is kept, start becomes 4, which equals the size.
        start = end + 2;
    }
    return lines;
}

// "" when every "&" in text opens a whole "&amp;", "&lt;", "&gt;" or a reference to a
// character that Windows-1252 lacks, and no "<" or ">" stands bare; else what is wrong.
std::string EscapingFault(const std::string& text) {
    // Walks the text once and reports the first fault with its offset, so a failing expectation
    // shows where the escaping went wrong.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' || text[i] == '>')
            return "bare markup character at " + std::to_string(i);
        if (text[i] != '&')
            continue;
        const std::string_view rest = std::string_view(text).substr(i);
        // The three named escapes are the only named ones accepted; any other "&name;" falls
        // through to the numeric check and fails there.
        if (rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;"))
            continue;
        std::size_t length = 0;
        // A reference passes only if the helper yields a nonzero code point that ByteOf1252 cannot
        // map. A zero code point is a stray "&". A code point that has a 1252 byte is needless,
        // because such a character is expected as that byte, not as a reference.
        const char32_t cp = CharacterBeyond1252(rest, length);
        char byte = 0;
        if (cp == 0 || ByteOf1252(cp, byte))
            return "stray or needless reference at " + std::to_string(i) + ": " +
                   std::string(rest.substr(0, 12));
        // Moves i to the last byte of the reference so that the loop's ++i lands just past it: for
        // a reference of length 6 at i = 0, i becomes 5 and then 6.
        i += length - 1;
    }
    return "";
}

// Every field of a DocumentText is checked, so a test using this sees any stray title or
// description as well as stray text.
void ExpectEmpty(const DocumentText& out) {
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(out.title, "");
    EXPECT_EQ(out.description, "");
}

// A failure must carry a non-empty message and leave out empty, so no caller can pick up partial
// text together with an error.
void ExpectFailed(const Status& status, const DocumentText& out) {
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.message().empty());
    ExpectEmpty(out);
}

// ---------------------------------------------------------------------------------------

TEST(DocumentKindOf, NamesTheKindByTheLastPartsExtension) {
    // Only the extension of the final path component counts, compared without regard to case.
    // "h.pdf.txt" ends in .txt, "dir.docx/x" has no extension in its last part, "pdf" alone has
    // none at all, and near misses such as .docxx and .pd give None. The three OpenDocument
    // variants and the three Office Open XML variants each share one kind.
    const std::vector<std::pair<std::string, DocumentKind>> cases = {
        {"a.PDF", DocumentKind::Pdf},
        {"/some/dir/a.pdf", DocumentKind::Pdf},
        {"b.odt", DocumentKind::OpenDocument},
        {"b.ods", DocumentKind::OpenDocument},
        {"b.odp", DocumentKind::OpenDocument},
        {"b.ott", DocumentKind::OpenDocument},
        {"c.docx", DocumentKind::OfficeOpenXml},
        {"c.XLSX", DocumentKind::OfficeOpenXml},
        {"c.pptx", DocumentKind::OfficeOpenXml},
        {"d.epub", DocumentKind::Epub},
        {"d.Epub", DocumentKind::Epub},
        {"e.doc", DocumentKind::None},
        {"f.txt", DocumentKind::None},
        {"g", DocumentKind::None},
        {"h.pdf.txt", DocumentKind::None},
        {"dir.docx/x", DocumentKind::None},
        {"pdf", DocumentKind::None},
        {"x.docxx", DocumentKind::None},
        {"x.pd", DocumentKind::None},
        {"", DocumentKind::None},
    };
    for (const auto& [path, want] : cases)
        EXPECT_EQ(DocumentKindOf(path), want) << path;
}

// The same paragraphs go through every zipped kind the fixtures offer, both from memory and from a
// file of the same bytes, and both reads must agree in every field.
TEST(DocumentText, EveryZippedKindGivesItsParagraphsInReadingOrderWithTitleAndDescription) {
    test::TempDir dir;
    for (const ZippedKind& k : ZippedKinds()) {
        SCOPED_TRACE(k.extension);
        // The first argument to build is the XML prolog, empty here; the second is the list of
        // paragraphs. Zip packs the members it returns into archive bytes.
        const std::string bytes = Zip(k.build("", kParagraphsXml));

        DocumentText out;
        const Status status = ReadZippedDocument(bytes, k.kind, out);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(NonEmptyLines(out.text), kWantLines) << out.text;
        // The last line is closed by CRLF too, not just separated from the one before it.
        EXPECT_TRUE(out.text.ends_with("\r\n")) << out.text;
        EXPECT_EQ(EscapingFault(out.text), "");
        // The fixture title's Latin-1 letter comes back as its single 1252 byte, 0xEE.
        EXPECT_EQ(out.title, "T\xEEtle");
        EXPECT_EQ(out.description, "Desc");

        // The file on disk reads as the same bytes in memory do.
        DocumentText fromFile;
        // Write returns the path of the written file, and the extension follows the kind, so the
        // file read takes the same route a real search would.
        const Status fileStatus =
            ReadDocument(dir.Write(std::string("x.") + k.extension, bytes), k.kind, fromFile);
        ASSERT_TRUE(fileStatus.ok()) << fileStatus.message();
        EXPECT_EQ(fromFile.text, out.text);
        EXPECT_EQ(fromFile.title, out.title);
        EXPECT_EQ(fromFile.description, out.description);
    }
}

TEST(DocumentText, OpenDocumentSpreadsheetsAndPresentationsGiveTheirText) {
    // The text of an OpenDocument lies under office:spreadsheet or office:presentation as
    // well as office:text, in table cells and in frames.
    struct Case {
        std::string mimetype, body;
        std::vector<std::string> want;
    };
    // In the spreadsheet, "&amp;" stays escaped and é becomes its 1252 byte. In the presentation,
    // Ω, which 1252 lacks, becomes the reference &#937;. Each frame's paragraph in each page gives
    // a line of its own.
    const std::vector<Case> cases = {
        {"application/vnd.oasis.opendocument.spreadsheet",
         "<office:spreadsheet><table:table table:name=\"S\"><table:table-row>"
         "<table:table-cell><text:p>cell one</text:p></table:table-cell>"
         "<table:table-cell><text:p>cell two &amp; \u00E9</text:p></table:table-cell>"
         "</table:table-row></table:table></office:spreadsheet>",
         {"cell one", "cell two &amp; \xE9"}},
        {"application/vnd.oasis.opendocument.presentation",
         "<office:presentation><draw:page draw:name=\"p1\"><draw:frame><draw:text-box>"
         "<text:p>slide \u03A9</text:p></draw:text-box></draw:frame></draw:page>"
         "<draw:page draw:name=\"p2\"><draw:frame><draw:text-box><text:p>next slide</text:p>"
         "</draw:text-box></draw:frame></draw:page></office:presentation>",
         {"slide &#937;", "next slide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mimetype);
        // One wrapper declares the table and draw namespaces besides office and text, so both
        // bodies parse under the same root.
        const std::string content =
            kDecl +
            "<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"><office:body>" +
            c.body + "</office:body></office:document-content>";
        DocumentText out;
        // The archive holds only mimetype and content.xml, which shows that meta.xml is optional
        // for the text to be read.
        const Status status =
            ReadZippedDocument(Zip({{"mimetype", c.mimetype, true}, {"content.xml", content}}),
                               DocumentKind::OpenDocument, out);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(NonEmptyLines(out.text), c.want) << out.text;
        // Without meta.xml there is neither title nor description.
        EXPECT_EQ(out.title, "");
        EXPECT_EQ(out.description, "");
    }
}

TEST(DocumentText, CharactersBecomeWindows1252OrReferences) {
    struct Case {
        std::string xml, want;
    };
    // In the second case, "&amp;amp;" decodes once to the literal characters "&amp;", whose "&" is
    // escaped again, giving "&amp;amp;". "&#x3c;" decodes to "<" and is written as &lt;.
    const std::vector<Case> cases = {
        // Characters of 1252 beyond Latin-1 are bytes, not references.
        {"\u20AC \u0152 \u2014", "\x80 \x8C \x97"},
        // XML's own references are decoded first, then written as engine text.
        {"&#233;&#937;&amp;amp;&#x3c;", "\xE9&#937;&amp;amp;&lt;"},
        // A character beyond the Basic Multilingual Plane is one reference to its code
        // point, not two to UTF-16 halves.
        {"\U0001F600", "&#128512;"},
    };
    for (const Case& c : cases) {
        DocumentText out;
        // The core properties put Ω and € in the title and é and an emoji in the description, so
        // each case also checks that title and description get the same conversion as body text: €
        // to 0x80, Ω and the emoji to references.
        const Status status = ReadZippedDocument(
            Zip({{"word/document.xml", DocxDocument("", {c.xml})},
                 {"docProps/core.xml", CoreXml("\u03A9 \u20AC", "d\u00E9sc \U0001F600")}}),
            DocumentKind::OfficeOpenXml, out);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(NonEmptyLines(out.text), std::vector<std::string>{c.want}) << c.xml;
        EXPECT_EQ(out.title, "&#937; \x80");
        EXPECT_EQ(out.description, "d\xE9sc &#128512;");
    }
}

// latin1 as UTF-16LE with its byte-order mark: each byte is a code point below 256.
std::string Utf16Le(const std::string& latin1) {
    // The byte-order mark FF FE marks little-endian order; each input byte is followed by a zero
    // high byte, so 0xE9 becomes E9 00. This holds only because every input byte is taken as a
    // code point below 256.
    std::string out = "\xFF\xFE";
    for (char c : latin1) {
        out += c;
        out += '\0';
    }
    return out;
}

// Each case stores é in something other than UTF-8: as a Latin-1 byte under an ISO-8859-1
// declaration, or as UTF-16LE. Each must still read back as the 1252 byte 0xE9, so the declared
// encoding, not an assumed UTF-8, decides how the bytes decode.
TEST(DocumentText, TheXmlsOwnEncodingDecidesHowItsBytesRead) {
    const std::string wordBody =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>caf\xE9</w:t></w:r></w:p></w:body></w:document>";
    // EPUB's content documents may be UTF-16 as well as UTF-8.
    std::vector<Member> utf16Epub = Epub("", {});
    // Only the member named OEBPS/text/a.xhtml is replaced; the container and package that point
    // at it stay as the fixture built them.
    for (Member& m : utf16Epub)
        if (m.name == "OEBPS/text/a.xhtml")
            m.data = Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                             "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>caf\xE9</p>"
                             "</body></html>");
    struct Case {
        const char* name;
        std::vector<Member> members;
        DocumentKind kind;
    };
    const std::vector<Case> cases = {
        {"ISO-8859-1 docx",
         {{"word/document.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + wordBody}},
         DocumentKind::OfficeOpenXml},
        {"UTF-16 docx",
         {{"word/document.xml",
           Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + wordBody)}},
         DocumentKind::OfficeOpenXml},
        {"UTF-16 epub chapter", utf16Epub, DocumentKind::Epub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentText out;
        const Status status = ReadZippedDocument(Zip(c.members), c.kind, out);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(NonEmptyLines(out.text), std::vector<std::string>{"caf\xE9"}) << out.text;
    }
}

// Neither a docx without paragraphs nor an odt without paragraphs and without meta.xml is an
// error: an empty document succeeds with empty text, title and description.
TEST(DocumentText, ADocumentWithoutTextIsStillOk) {
    struct Case {
        const char* name;
        std::vector<Member> members;
        DocumentKind kind;
    };
    const std::vector<Case> cases = {
        {"docx", {{"word/document.xml", DocxDocument("", {})}}, DocumentKind::OfficeOpenXml},
        {"odt", Without(Odt("", {}), "meta.xml"), DocumentKind::OpenDocument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentText out;
        const Status status = ReadZippedDocument(Zip(c.members), c.kind, out);
        EXPECT_TRUE(status.ok()) << status.message();
        ExpectEmpty(out);
    }
}

TEST(DocumentText, UnreadableDocumentsFailWithAMessageAndNoText) {
    const std::string docx = Zip(Docx("", kParagraphsXml));
    struct Case {
        const char* name;
        std::string bytes;
        DocumentKind kind;
        const char* extension;
    };
    // The cases cover bytes that are no zip at all, empty input, a zip cut in half, archives
    // missing the member that holds each kind's text, a content.xml whose text:p is never closed,
    // and EPUBs missing either the container or the package it names.
    const std::vector<Case> cases = {
        {"not a zip", "This is plain text and no zip archive at all.\r\n",
         DocumentKind::OfficeOpenXml, "docx"},
        {"empty file", "", DocumentKind::OpenDocument, "odt"},
        {"truncated zip", docx.substr(0, docx.size() / 2), DocumentKind::OfficeOpenXml, "docx"},
        {"docx without its document", Zip(Without(Docx("", kParagraphsXml), "word/document.xml")),
         DocumentKind::OfficeOpenXml, "docx"},
        {"odt without content.xml", Zip(Without(Odt("", kParagraphsXml), "content.xml")),
         DocumentKind::OpenDocument, "odt"},
        {"malformed content.xml",
         Zip({{"mimetype", "application/vnd.oasis.opendocument.text", true},
              {"content.xml",
               kDecl + "<office:document-content "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                       "<office:text><text:p>never closed</office:text></office:body>"}}),
         DocumentKind::OpenDocument, "odt"},
        {"epub whose package is missing",
         Zip(Without(Epub("", kParagraphsXml), "OEBPS/content.opf")), DocumentKind::Epub, "epub"},
        {"epub without container", Zip(Without(Epub("", kParagraphsXml), "META-INF/container.xml")),
         DocumentKind::Epub, "epub"},
    };
    test::TempDir dir;
    // Each case must fail the same way from memory and from a file with the matching extension.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentText out;
        ExpectFailed(ReadZippedDocument(c.bytes, c.kind, out), out);
        DocumentText fromFile;
        ExpectFailed(
            ReadDocument(dir.Write(std::string("bad.") + c.extension, c.bytes), c.kind, fromFile),
            fromFile);
    }
}

// A zipped document whose members are locked by a password is told as encrypted, not as
// lacking the part that holds its text.
TEST(DocumentText, AnEncryptedZippedDocumentIsToldAsEncrypted) {
    test::TempDir dir;
    for (const ZippedKind& k : ZippedKinds()) {
        SCOPED_TRACE(k.extension);
        std::vector<Member> members = k.build("", kParagraphsXml);
        // The mimetype member stays readable while every other member gets a password, so the
        // archive opens but the text member does not. The reader must then name the encryption
        // rather than report the member as missing.
        for (Member& m : members)
            if (m.name != "mimetype")
                m.password = "secret";
        const std::string bytes = Zip(members);
        DocumentText out;
        const Status status = ReadZippedDocument(bytes, k.kind, out);
        ExpectFailed(status, out);
        // The exact wording is checked, and the file read below must give the same message.
        EXPECT_EQ(status.message(), "the document is encrypted (protected by a password)");
        DocumentText fromFile;
        const Status fileStatus =
            ReadDocument(dir.Write(std::string("locked.") + k.extension, bytes), k.kind, fromFile);
        ExpectFailed(fileStatus, fromFile);
        EXPECT_EQ(fileStatus.message(), status.message());
    }
}

TEST(DocumentText, PathsThatHoldNoReadableFileFail) {
    test::TempDir dir;
    // A folder named like an EPUB exists at that path but is no readable file, and must fail like
    // the absent paths do.
    std::filesystem::create_directory(dir / "folder.epub");
    const std::vector<std::pair<std::string, DocumentKind>> cases = {
        {dir / "absent.docx", DocumentKind::OfficeOpenXml},
        {dir / "absent.pdf", DocumentKind::Pdf},
        {dir / "folder.epub", DocumentKind::Epub},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        DocumentText out;
        ExpectFailed(ReadDocument(path, kind, out), out);
    }
}

TEST(DocumentText, InflatingPastTheLimitStopsTheDocument) {
    std::string huge;
    // A small paragraph is repeated until the text passes 1 MiB (1 << 20 bytes); it compresses
    // well enough to fit under 64 KiB, as the assertion below checks.
    while (huge.size() < (1u << 20))
        huge += "<w:p><w:r><w:t>lol lol lol</w:t></w:r></w:p>";
    const std::string hugeDocument =
        kDecl +
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body>" +
        huge + "</w:body></w:document>";
    const std::string bomb = Zip({{"word/document.xml", hugeDocument}});
    ASSERT_LT(bomb.size(), 64u << 10);

    // The same archive whose headers claim the member inflates to 100 bytes: only
    // counting what really comes out of the inflater catches it.
    std::string liar = bomb;
    // Writes value little-endian over the four bytes at offset, the byte order ZIP headers use.
    auto put32 = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            liar[offset + i] = static_cast<char>(value >> (8 * i));
    };
    ASSERT_TRUE(liar.starts_with("PK\x03\x04"));
    // In a ZIP local file header, offset 22 holds the uncompressed size. The archive starts with
    // that header, as the assertion above checks.
    put32(22, 100);
    // The archive holds a single member, so the first central-directory signature is that member's
    // entry; its uncompressed size sits at offset 24.
    const std::size_t central = liar.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    put32(central + 24, 100);

    // Each chapter alone is under the limit; the limit counts them together.
    const std::string chapter = Xhtml("", Paragraphs(1200, "chapter text that repeats"));
    ASSERT_LT(chapter.size(), 40u << 10);
    ASSERT_GT(chapter.size(), 33u << 10);
    std::vector<Member> twoChapters = Epub("", {});
    // Every member whose name ends in .xhtml receives the same large chapter.
    for (Member& m : twoChapters)
        if (m.name.ends_with(".xhtml"))
            m.data = chapter;

    struct Case {
        const char* name;
        std::string bytes;
        DocumentKind kind;
        // This is false for the archive with the altered size fields: only its failure under the
        // limit is checked, and no read without the limit is tried.
        bool readableWithoutTheLimit;
    };
    const std::vector<Case> cases = {
        {"one huge member", bomb, DocumentKind::OfficeOpenXml, true},
        {"a member whose header lies about its size", liar, DocumentKind::OfficeOpenXml, false},
        {"two members together", Zip(twoChapters), DocumentKind::Epub, true},
    };
    DocumentLimits limits;
    // A limit of 64 KiB: above the size of the compressed archive, below what its members inflate
    // to.
    limits.maxInflatedBytes = 64u << 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentText out;
        ExpectFailed(ReadZippedDocument(c.bytes, c.kind, out, limits), out);
        // The same bytes read without limits succeed and give text, so the failure above comes
        // from the limit alone.
        if (c.readableWithoutTheLimit) {
            DocumentText whole;
            const Status status = ReadZippedDocument(c.bytes, c.kind, whole);
            EXPECT_TRUE(status.ok()) << status.message();
            EXPECT_FALSE(whole.text.empty());
        }
    }
}

TEST(DocumentText, TextPastItsLimitIsLeftOutWithoutBreakingAReference) {
    // Each piece is a reference, an escape and a plain letter, so that the limits below
    // fall inside every kind of piece.
    std::string first;
    // Each piece becomes Ω, an escaped ampersand and a letter. In engine text that is a 6-byte
    // reference, a 5-byte escape and one byte, 12 bytes a piece, so successive limits fall inside
    // each kind.
    for (int i = 0; i < 10; ++i)
        first += "\u03A9&amp;x";
    const std::string bytes = Zip(Docx("", {first, "second"}));
    DocumentText whole;
    ASSERT_TRUE(ReadZippedDocument(bytes, DocumentKind::OfficeOpenXml, whole).ok());
    ASSERT_EQ(NonEmptyLines(whole.text),
              (std::vector<std::string>{
                  "&#937;&amp;x&#937;&amp;x&#937;&amp;x&#937;&amp;x&#937;&amp;x&#937;&amp;x&#937;"
                  "&amp;x&#937;&amp;x&#937;&amp;x&#937;&amp;x",
                  "second"}));

    // Every limit from 0 to two past the full length is tried. The kept text must fit the limit,
    // be a prefix of the full text and never end inside an escape. A limit of 8, for example,
    // cannot hold "&#937;&a", so at most "&#937;" is kept.
    for (std::size_t limit = 0; limit <= whole.text.size() + 2; ++limit) {
        SCOPED_TRACE(limit);
        DocumentLimits limits;
        limits.maxTextBytes = limit;
        DocumentText out;
        const Status status = ReadZippedDocument(bytes, DocumentKind::OfficeOpenXml, out, limits);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_LE(out.text.size(), limit);
        EXPECT_EQ(EscapingFault(out.text), "") << out.text;
        // A trailing CRLF is left out of the prefix check, since the cut text may close its last
        // line at a point where the full text goes on.
        std::string kept = out.text;
        if (kept.ends_with("\r\n"))
            kept.resize(kept.size() - 2);
        EXPECT_TRUE(whole.text.starts_with(kept)) << out.text;
        // The text limit applies to the text alone; the title is never shortened by it.
        EXPECT_EQ(out.title, whole.title);
        // Once the limit reaches the full size, nothing may be left out.
        if (limit >= whole.text.size()) {
            EXPECT_EQ(out.text, whole.text);
        }
    }
}

TEST(DocumentText, EntitiesNeitherExplodeNorReachOutside) {
    test::TempDir dir;
    const std::string secret = dir.Write("secret.txt", "SECRET-FROM-FILE\n");
    const std::string dtd = dir.Write("leak.dtd", "<!ENTITY leak \"SECRET-FROM-DTD\">\n");

    // Ten levels, each entity holding ten references to the one below, so lol9 would expand to
    // 10^9 copies of "lol".
    std::string laughs = "<!DOCTYPE x [\n<!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level < 10; ++level) {
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&lol" + std::to_string(level - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n";

    struct Case {
        const char* name;
        std::string prolog, paragraph;
    };
    // The other two cases point an entity at a local file, and name an external DTD that defines
    // leak; neither file's contents may show up in the text.
    const std::vector<Case> cases = {
        {"a billion laughs", laughs, "&lol9;"},
        {"an external entity",
         "<!DOCTYPE x [\n<!ENTITY ext SYSTEM \"file://" + secret + "\">\n]>\n", "a&ext;b"},
        {"an external DTD", "<!DOCTYPE x SYSTEM \"file://" + dtd + "\">\n", "a&leak;b"},
    };
    // Every payload runs in every zipped kind. Each read must end within five seconds and give
    // under 1000 bytes of text, with no expansion and nothing from either file.
    for (const Case& c : cases) {
        for (const ZippedKind& k : ZippedKinds()) {
            SCOPED_TRACE(std::string(c.name) + " in " + k.extension);
            const std::string bytes = Zip(k.build(c.prolog, {c.paragraph}));
            DocumentText out;
            const auto start = std::chrono::steady_clock::now();
            const Status status = ReadZippedDocument(bytes, k.kind, out);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(seconds, 5.0);
            // Either outcome is allowed here: rejecting the document is accepted as long as the
            // failure carries a message and no text.
            if (!status.ok())
                ExpectFailed(status, out);
            EXPECT_LT(out.text.size(), 1000u) << out.text.substr(0, 200);
            // "lollol" would show two expansions of an entity joined together.
            EXPECT_EQ(out.text.find("lollol"), std::string::npos);
            EXPECT_EQ(out.text.find("SECRET"), std::string::npos) << out.text;
            EXPECT_EQ(EscapingFault(out.text), "") << out.text;
        }
    }
}

// The fixtures that other tests write as whole documents: each kind gives back its lines,
// escaped as engine text, in order (a PDF's over more than one page too).
TEST(DocumentFixtures, WrittenDocumentsGiveBackTheirLines) {
    // The lines hold an ampersand, markup and a non-ASCII letter to test escaping, plus
    // parentheses and a backslash, which PDF literal strings treat specially and the PDF fixture
    // must therefore write escaped.
    const std::vector<std::string> lines = {"Caf\u00E9 & <b>one</b>", "two (three) \\ four"};
    const std::vector<std::string> want = {"Caf\xE9 &amp; &lt;b&gt;one&lt;/b&gt;",
                                           "two (three) \\ four"};
    test::TempDir dir;
    // The sub folder does not exist before the first write. ReadDocument takes its kind from
    // DocumentKindOf, so each extension must also map to the right kind.
    for (const char* extension : {"pdf", "odt", "docx", "xlsx", "pptx", "epub"}) {
        SCOPED_TRACE(extension);
        const std::string path =
            test::WriteDocumentFixture(dir / ("sub/f." + std::string(extension)), lines);
        DocumentText out;
        const Status status = ReadDocument(path, DocumentKindOf(path), out);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(NonEmptyLines(out.text), want) << out.text;
    }
    std::vector<std::string> many;
    // Forty-five lines must come back from the PDF in their order, across its pages.
    for (int i = 1; i <= 45; ++i)
        many.push_back("line " + std::to_string(i));
    DocumentText out;
    ASSERT_TRUE(
        ReadDocument(test::WriteDocumentFixture(dir / "many.PDF", many), DocumentKind::Pdf, out)
            .ok());
    EXPECT_EQ(NonEmptyLines(out.text), many) << out.text;
}

TEST(DocumentText, PdfGivesItsPageTextAndTitle) {
    struct Case {
        std::string titleObject, wantTitle;
    };
    const std::vector<Case> cases = {
        {"(Pdf title)", "Pdf title"},
        // UTF-16 with a byte-order mark: "Tîtle Ω".
        {"<FEFF005400EE0074006C0065002003A9>", "T\xEEtle &#937;"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleObject);
        DocumentText out;
        const Status status =
            ReadDocument(dir.Write("doc.pdf", OnePagePdf(c.titleObject)), DocumentKind::Pdf, out);
        ASSERT_TRUE(status.ok()) << status.message();
        // Both lines of the fixture's page must appear, escaped, and in their order on the page.
        EXPECT_NE(out.text.find("Hello PDF world"), std::string::npos) << out.text;
        EXPECT_NE(out.text.find("caf\xE9 &amp; &lt;b&gt;"), std::string::npos) << out.text;
        EXPECT_LT(out.text.find("Hello PDF world"), out.text.find("caf\xE9"));
        EXPECT_TRUE(out.text.ends_with("\r\n")) << out.text;
        EXPECT_EQ(EscapingFault(out.text), "") << out.text;
        EXPECT_EQ(out.title, c.wantTitle);
    }
}

TEST(DocumentText, PdfsThatCannotBeReadFail) {
    // Standard security with an owner and a user key that no empty password opens.
    const std::string key(64, 'A');
    const std::string locked =
        OnePagePdf("(Pdf title)",
                   "/Encrypt 7 0 R /ID [<00112233445566778899AABBCCDDEEFF> "
                   "<00112233445566778899AABBCCDDEEFF>]",
                   {"<< /Filter /Standard /V 1 /R 2 /O <" + key + "> /U <" + key + "> /P -4 >>"});
    // Plain text, empty bytes and the locked PDF must each fail with a message and no text.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"plain text", "not a pdf"},
        {"empty", ""},
        {"locked by a password", locked},
    };
    test::TempDir dir;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        DocumentText out;
        ExpectFailed(ReadDocument(dir.Write("bad.pdf", bytes), DocumentKind::Pdf, out), out);
    }
}

TEST(DocumentText, DamagedDocumentsNeverCrash) {
    // Whatever a damaged document gives, a failure says why and brings no text along.
    auto check = [](const Status& status, const DocumentText& out) {
        if (!status.ok())
            ExpectFailed(status, out);
        else
            EXPECT_EQ(EscapingFault(out.text), "");
    };

    test::TempDir dir;
    const std::string pdf = OnePagePdf("(Pdf title)");
    std::vector<std::string> pdfs;
    // Seven prefixes, from 1/8 to 7/8 of the PDF.
    for (std::size_t eighth = 1; eighth < 8; ++eighth)
        pdfs.push_back(pdf.substr(0, pdf.size() * eighth / 8));
    // Runs of 24 inverted bytes at a quarter, a half and three quarters of the file; the bound on
    // i keeps a run from going past the end.
    for (std::size_t at : {pdf.size() / 4, pdf.size() / 2, pdf.size() * 3 / 4}) {
        std::string flipped = pdf;
        for (std::size_t i = at; i < at + 24 && i < flipped.size(); ++i)
            flipped[i] = static_cast<char>(~flipped[i]);
        pdfs.push_back(flipped);
    }
    for (std::size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE("pdf " + std::to_string(i));
        DocumentText out;
        check(ReadDocument(dir.Write("damaged.pdf", pdfs[i]), DocumentKind::Pdf, out), out);
    }

    for (const ZippedKind& k : ZippedKinds()) {
        const std::string zip = Zip(k.build("", kParagraphsXml));
        // Every byte position of every zipped kind is tried twice: the archive cut just before it
        // (empty when at is 0), and that byte XORed with 0x5A, which changes every byte value.
        for (std::size_t at = 0; at < zip.size(); ++at) {
            SCOPED_TRACE(std::string(k.extension) + " damaged at " + std::to_string(at));
            std::string truncated = zip.substr(0, at);
            DocumentText cut;
            check(ReadZippedDocument(truncated, k.kind, cut), cut);
            std::string flipped = zip;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
            DocumentText changed;
            check(ReadZippedDocument(flipped, k.kind, changed), changed);
        }
    }
}

// Files written by office programs and converters are laid out with line breaks and
// indentation between elements: that is no text, and gives no empty lines.
TEST(DocumentText, TheLayoutOfTheXmlIsNoText) {
    // The indentation and line breaks between elements vanish. The span inside text:p joins its
    // paragraph as "Cell one", and the table's paragraph is a line of its own.
    const std::string odt =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">\n"
        "  <office:body>\n    <office:text>\n      <text:h>Head</text:h>\n"
        "      <table:table>\n        <table:table-row>\n          <table:table-cell>\n"
        "            <text:p>Cell <text:span>one</text:span></text:p>\n"
        "          </table:table-cell>\n        </table:table-row>\n      </table:table>\n"
        "    </office:text>\n  </office:body>\n</office:document-content>\n";
    const std::string xhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n  <head>\n"
                              "    <title>T</title>\n  </head>\n  <body>\n    <div>\n"
                              "      <p>First\n      line</p>\n    </div>\n  </body>\n</html>\n";
    // This EPUB has no mimetype member, and its package items carry no media-type, yet it still
    // reads.
    const std::string container =
        "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
        "<rootfile full-path=\"c.opf\"/></rootfiles></container>";
    const std::string opf = "<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest>"
                            "<item id=\"a\" href=\"a.xhtml\"/></manifest><spine>"
                            "<itemref idref=\"a\"/></spine></package>";
    DocumentText out;
    ASSERT_TRUE(
        ReadZippedDocument(Zip({{"content.xml", odt}}), DocumentKind::OpenDocument, out).ok());
    // No mimetype member or meta.xml either: content.xml alone is enough for an OpenDocument.
    EXPECT_EQ(out.text, "Head\r\nCell one\r\n");
    ASSERT_TRUE(
        ReadZippedDocument(
            Zip({{"META-INF/container.xml", container}, {"c.opf", opf}, {"a.xhtml", xhtml}}),
            DocumentKind::Epub, out)
            .ok());
    // Inside a paragraph, the line break and the six spaces of indentation each become a space,
    // seven in all between "First" and "line". The head's title gives no text.
    EXPECT_EQ(out.text, "First       line\r\n");
}

// A book's page that is no well-formed XML (an unclosed tag, HTML's named entities) is read
// as HTML, leniently: its text is what that reading gives, in place of what the XML reading
// had given up to its error.
TEST(DocumentText, AnEpubPageThatIsNoXmlIsReadAsHtmlInstead) {
    // Far enough into the page for its XML reading to have given text before the error.
    std::string page;
    std::vector<std::string> want;
    // Two thousand paragraphs of alpha come before the XML reading stops at the unclosed br.
    for (int i = 0; i < 2000; ++i) {
        page += "<p>alpha</p>";
        want.push_back("alpha");
    }
    want.insert(want.end(), {"beta", "gamma"});
    std::vector<Member> epub = Epub("", {"x"});
    for (Member& m : epub)
        if (m.name == "OEBPS/text/a.xhtml")
            m.data = kDecl + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + page +
                     "<p>beta<br>gamma</p></body></html>";
    DocumentText out;
    const Status status = ReadZippedDocument(Zip(epub), DocumentKind::Epub, out);
    ASSERT_TRUE(status.ok()) << status.message();
    // Each alpha appears exactly once, so the lines the XML reading gave before its error are not
    // kept alongside the HTML reading, and the br splits beta from gamma.
    EXPECT_EQ(NonEmptyLines(out.text), want);
}

// A run, span or text node that holds only a space is the space between two words, unlike
// the layout between elements (which holds a line break): without it the words join.
TEST(DocumentText, ASpaceOfItsOwnKeepsTwoWordsApart) {
    const std::string wordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    std::vector<Member> epub = Epub("", {"x"});
    for (Member& m : epub)
        if (m.name == "OEBPS/text/a.xhtml")
            m.data = kDecl + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
                             "<p><b>alpha</b> <i>beta</i></p>"
                             "<p><span>gamma</span><span> </span><span>delta</span></p>"
                             "</body></html>";
    struct Case {
        const char* name;
        std::vector<Member> members;
        DocumentKind kind;
        std::vector<std::string> want;
    };
    // Each format keeps its space in its own way: a docx run preserving a space or a tab, an xlsx
    // rich-text run, a pptx run, an odt span or bare space between spans, and a space between
    // inline XHTML elements. The tab-only run in the docx also comes out as a space.
    const std::vector<Case> cases = {
        {"docx runs",
         {{"word/document.xml",
           kDecl + "<w:document xmlns:w=\"" + wordNs +
               "\"><w:body><w:p><w:r><w:t>alpha</w:t></w:r>"
               "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:r><w:t>beta</w:t></w:r></w:p>"
               "<w:p><w:r><w:t>gamma</w:t></w:r><w:r><w:t xml:space=\"preserve\">\t</w:t></w:r>"
               "<w:r><w:t>delta</w:t></w:r></w:p></w:body></w:document>"}},
         DocumentKind::OfficeOpenXml,
         {"alpha beta", "gamma delta"}},
        {"xlsx rich text",
         {{"xl/sharedStrings.xml",
           kDecl + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<si><r><t>alpha</t></r><r><t xml:space=\"preserve\"> </t></r>"
                   "<r><t>beta</t></r></si></sst>"}},
         DocumentKind::OfficeOpenXml,
         {"alpha beta"}},
        {"pptx runs",
         {{"ppt/slides/slide1.xml",
           Slide("", {"alpha</a:t></a:r><a:r><a:t> </a:t></a:r><a:r><a:t>beta"})}},
         DocumentKind::OfficeOpenXml,
         {"alpha beta"}},
        {"odt spans",
         Odt("", {"alpha<text:span> </text:span>beta",
                  "<text:span>gamma</text:span> <text:span>delta</text:span>"}),
         DocumentKind::OpenDocument,
         {"alpha beta", "gamma delta"}},
        {"epub inline elements", epub, DocumentKind::Epub, {"alpha beta", "gamma delta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentText out;
        const Status status = ReadZippedDocument(Zip(c.members), c.kind, out);
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(NonEmptyLines(out.text), c.want) << out.text;
    }
}

// Chapters named relative to a package document in a folder of its own: up one folder and
// more (../), and beside it.
TEST(DocumentText, EpubChaptersAreFoundUpTheFolders) {
    const std::string container =
        kDecl + "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                "version=\"1.0\"><rootfiles><rootfile full-path=\"OPS/package/book.opf\" "
                "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
    // Hrefs resolve against OPS/package/: "../text/one.xhtml" gives OPS/text/one.xhtml,
    // "../../two.xhtml" gives two.xhtml at the archive's root, and "three.xhtml" gives
    // OPS/package/three.xhtml.
    const std::string opf =
        kDecl + "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><manifest>"
                "<item id=\"one\" href=\"../text/one.xhtml\" media-type=\"application/xhtml+xml\"/>"
                "<item id=\"two\" href=\"../../two.xhtml\" media-type=\"application/xhtml+xml\"/>"
                "<item id=\"three\" href=\"three.xhtml\" media-type=\"application/xhtml+xml\"/>"
                "</manifest><spine><itemref idref=\"one\"/><itemref idref=\"two\"/>"
                "<itemref idref=\"three\"/></spine></package>";
    const std::vector<Member> members = {
        {"mimetype", "application/epub+zip", true},
        {"META-INF/container.xml", container},
        {"OPS/package/book.opf", opf},
        {"OPS/text/one.xhtml", Xhtml("", {"chapter one"})},
        {"two.xhtml", Xhtml("", {"chapter two"})},
        {"OPS/package/three.xhtml", Xhtml("", {"chapter three"})},
    };
    DocumentText out;
    const Status status = ReadZippedDocument(Zip(members), DocumentKind::Epub, out);
    ASSERT_TRUE(status.ok()) << status.message();
    // The chapters come back in spine order, one per line.
    EXPECT_EQ(NonEmptyLines(out.text),
              (std::vector<std::string>{"chapter one", "chapter two", "chapter three"}))
        << out.text;
}

// The cache of extracted texts: a second read takes the entry, a changed document is read
// again, a damaged entry is read past, a failure is not kept, and the cap evicts the
// entries used least recently.
TEST(DocumentCache, KeepsOneEntryPerStateOfAFileUnderItsCap) {
    const test::TempDir dir;
    const std::string cacheFolder = dir / "cache";
    const std::string a = dir.Write("a.docx", Zip(Docx("", {"alpha one"})));
    const std::string b = dir.Write("b.docx", Zip(Docx("", {"beta two"})));
    auto entries = [&] { return FilesIn(cacheFolder); };

    // kNew lets the fixture's freshly written files be kept at once.
    DocumentCache cache(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    DocumentText first, second;
    ASSERT_TRUE(cache.Get(a, DocumentKind::OfficeOpenXml, first).ok());
    ASSERT_TRUE(cache.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_EQ(second.text, first.text);
    EXPECT_EQ(first.text, "alpha one\r\n");
    // The second Get is served from the entry the first one wrote: one extraction, one hit, one
    // file in the folder.
    EXPECT_EQ(cache.Extractions(), 1);
    EXPECT_EQ(cache.Hits(), 1);
    ASSERT_EQ(entries().size(), 1u);

    // A changed document (another size and time) is read anew; a new cache object (the
    // next search) takes the entry too.
    dir.Write("a.docx", Zip(Docx("", {"alpha changed text"})));
    DocumentCache later(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    // The changed size and time give a new key, so the first Get of later extracts; its second Get
    // then hits the new entry.
    ASSERT_TRUE(later.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_EQ(second.text, "alpha changed text\r\n");
    ASSERT_TRUE(later.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_EQ(later.Extractions(), 1);
    EXPECT_EQ(later.Hits(), 1);

    // A damaged entry is no text: the document is read again.
    for (const auto& e : entries())
        std::filesystem::resize_file(e, 12);
    DocumentCache damaged(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    ASSERT_TRUE(damaged.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_EQ(second.text, "alpha changed text\r\n");
    // The damaged entry is read past, and the document is extracted once more.
    EXPECT_EQ(damaged.Extractions(), 1);

    // A document that cannot be read is not kept: the reason is told each time.
    const std::string broken = dir.Write("c.docx", "not a zip");
    DocumentCache failing(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    EXPECT_FALSE(failing.Get(broken, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_FALSE(failing.Get(broken, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_TRUE(second.text.empty());
    // Two Gets give two extractions and no entry, so each caller sees the reason the document
    // failed.
    EXPECT_EQ(failing.Extractions(), 2);

    // A cap of about two entries: after a and b, using a and adding a third evicts b.
    std::filesystem::remove_all(cacheFolder);
    const std::string c = dir.Write("d.docx", Zip(Docx("", {"gamma three"})));
    DocumentCache small(cacheFolder, 480, kNew);
    ASSERT_TRUE(small.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    ASSERT_TRUE(small.Get(b, DocumentKind::OfficeOpenXml, second).ok());
    const auto firstTwo = entries();
    ASSERT_EQ(firstTwo.size(), 2u);
    std::uintmax_t total = 0;
    for (const auto& e : firstTwo)
        total += std::filesystem::file_size(e);
    ASSERT_LE(total, 480u) << "the fixture's two entries must fit under the cap";
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // distinct times of use
    // This Get of a is a hit and refreshes its time of use, leaving b as the entry used least
    // recently.
    ASSERT_TRUE(small.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Adding c's entry would pass the cap, so b's entry goes.
    ASSERT_TRUE(small.Get(c, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_EQ(small.Hits(), 1);
    // A fresh object sees only what is on disk: a is a hit, while b must be extracted again and
    // gives its text anew.
    DocumentCache check(cacheFolder, 480, kNew);
    ASSERT_TRUE(check.Get(a, DocumentKind::OfficeOpenXml, second).ok());
    ASSERT_TRUE(check.Get(b, DocumentKind::OfficeOpenXml, second).ok());
    EXPECT_EQ(check.Hits(), 1) << "a, used last, stayed; b went";
    EXPECT_EQ(second.text, "beta two\r\n");
}

// A document rewritten in place to the same size with its modification time put back
// (touch -r, cp -p, rsync -t, tar) differs from before only in its change time: its old
// entry is not its text.
TEST(DocumentCache, ADocumentRewrittenWithItsTimePutBackIsExtractedAgain) {
    const test::TempDir dir;
    const std::string pdf = test::WriteDocumentFixture(dir / "a.pdf", {"quokka in the old text"});
    // The modification time is pinned to a fixed value, so the rewrite below can put it back
    // exactly.
    test::SetModified(pdf, 1000000000);
    DocumentCache cache(dir / "cache", DocumentCache::kDefaultMaxBytes, kNew);
    DocumentText out;
    ASSERT_TRUE(cache.Get(pdf, DocumentKind::Pdf, out).ok());
    ASSERT_NE(out.text.find("quokka"), std::string::npos) << out.text;

    FileStamp before, after;
    ASSERT_TRUE(StampFile(pdf, before));
    // The PDF is rewritten in place with new text of the same length, and its modification time is
    // put back.
    test::RewriteKeepingModified(pdf, test::DocumentFixture("pdf", {"wombat in the new text"}));
    ASSERT_TRUE(StampFile(pdf, after));
    // Size, modification time and inode all match what they were before, so only the rest of the
    // stamp, such as the change time, can tell the two versions apart.
    ASSERT_EQ(after.size, before.size);
    ASSERT_EQ(after.modifiedNs, before.modifiedNs);
    ASSERT_EQ(after.inode, before.inode);

    DocumentCache next(dir / "cache", DocumentCache::kDefaultMaxBytes, kNew);
    ASSERT_TRUE(next.Get(pdf, DocumentKind::Pdf, out).ok());
    EXPECT_NE(out.text.find("wombat"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("quokka"), std::string::npos) << out.text;
    // The new text is extracted, and the old entry is not served.
    EXPECT_EQ(next.Extractions(), 1);
}

// Whichever byte of an entry is damaged, the entry is no text: the document is extracted
// again and its entry made whole.
TEST(DocumentCache, AnEntryWithAnyByteFlippedIsExtractedAgain) {
    const test::TempDir dir;
    const std::string cacheFolder = dir / "cache";
    const std::string docx = dir.Write("a.docx", Zip(Docx("", {"alpha one"})));
    DocumentText out;
    ASSERT_TRUE(DocumentCache(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew)
                    .Get(docx, DocumentKind::OfficeOpenXml, out)
                    .ok());
    const DocumentText want = out;
    ASSERT_EQ(want.text, "alpha one\r\n");
    const std::vector<std::filesystem::path> entries = FilesIn(cacheFolder);
    ASSERT_EQ(entries.size(), 1u);
    const std::string entry = entries[0].string();
    const std::string whole = test::ReadAll(entry);
    ASSERT_FALSE(whole.empty());

    // One low bit is flipped in each byte in turn. The damaged entry must be rejected, the
    // document extracted once, and the entry rewritten.
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        std::string damaged = whole;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        test::WriteFixture(entry, damaged);
        DocumentCache cache(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
        ASSERT_TRUE(cache.Get(docx, DocumentKind::OfficeOpenXml, out).ok());
        EXPECT_EQ(out.text, want.text);
        EXPECT_EQ(out.title, want.title);
        EXPECT_EQ(out.description, want.description);
        EXPECT_EQ(cache.Extractions(), 1);
        // The rewritten entry equals the first one byte for byte.
        EXPECT_TRUE(test::ReadAll(entry) == whole);
    }
}

// Two keys may share a hash, and so an entry's name: a sound entry of another file is no
// text for this one.
TEST(DocumentCache, AnEntryOfAnotherFileUnderTheSameNameIsExtractedAgain) {
    const test::TempDir dir;
    const std::string cacheFolder = dir / "cache";
    const std::string a = dir.Write("a.docx", Zip(Docx("", {"alpha one"})));
    const std::string b = dir.Write("b.docx", Zip(Docx("", {"beta two"})));
    auto entries = [&] { return FilesIn(cacheFolder); };
    DocumentText out;
    DocumentCache filling(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    ASSERT_TRUE(filling.Get(a, DocumentKind::OfficeOpenXml, out).ok());
    ASSERT_EQ(entries().size(), 1u);
    const std::filesystem::path entryOfA = entries()[0];
    ASSERT_TRUE(filling.Get(b, DocumentKind::OfficeOpenXml, out).ok());
    ASSERT_EQ(entries().size(), 2u);
    // Directory order is not fixed, so b's entry is whichever listed file is not a's.
    const std::filesystem::path entryOfB = entries()[entries()[0] == entryOfA ? 1 : 0];
    // Overwriting a's entry with b's sound entry gives a file whose name belongs to one key and
    // whose contents belong to another.
    std::filesystem::copy_file(entryOfB, entryOfA,
                               std::filesystem::copy_options::overwrite_existing);

    DocumentCache cache(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    ASSERT_TRUE(cache.Get(a, DocumentKind::OfficeOpenXml, out).ok());
    // The entry's contents, not its name alone, decide: a gets its own text through one
    // extraction.
    EXPECT_EQ(out.text, "alpha one\r\n");
    EXPECT_EQ(cache.Extractions(), 1);
}

// An entry whose writer was killed stays under its temporary name, which the cap does not
// count: the cache clears those of dead processes, never another's.
TEST(DocumentCache, ClearsTheTemporariesOfKilledWriters) {
    const test::TempDir dir;
    const std::string cacheFolder = dir / "cache";
    std::filesystem::create_directories(cacheFolder);
    const std::string docx = dir.Write("a.docx", Zip(Docx("", {"alpha one"})));
    auto leftBy = [&](int pid) {
        // Takes a real temporary name from TemporaryPathBeside and drops its ".trvl-" prefix;
        // below, the part before the first "-" is replaced by the chosen process id.
        const std::string name = std::filesystem::path(TemporaryPathBeside(cacheFolder + "/x"))
                                     .filename()
                                     .string()
                                     .substr(std::string(".trvl-").size());
        const std::string path =
            cacheFolder + "/.trvl-" + std::to_string(pid) + name.substr(name.find('-'));
        test::WriteFixture(path, "part of an entry");
        // Both files are an hour old, so they differ only in whether the process named in them
        // still runs.
        test::SetModified(path, std::time(nullptr) - 3600);
        return path;
    };
    // The test's own process is alive, so its leftover must survive the cache's clearing.
    const std::string dead = leftBy(test::DeadProcessId()), alive = leftBy(::getpid());
    DocumentText out;
    ASSERT_TRUE(DocumentCache(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew)
                    .Get(docx, DocumentKind::OfficeOpenXml, out)
                    .ok());
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive));
}

// A document changed within the margin before its reading is not kept: a second write in
// the same clock tick would leave its stamp as it was, and the entry would serve the old
// text. Nor is a text read with other limits served for a read with these.
TEST(DocumentCache, KeepsNoTextOfADocumentJustChangedNorOneReadWithOtherLimits) {
    test::TempDir dir;
    const std::string cacheFolder = dir.path() / "cache";
    const std::string docx = dir.Write("a.docx", Zip(Docx("", {"alpha one two three"})));
    DocumentText out;

    // A margin of an hour makes the freshly written docx too new to keep: both Gets extract,
    // neither hits, and the folder stays empty.
    DocumentCache margin(cacheFolder, DocumentCache::kDefaultMaxBytes, std::chrono::hours(1));
    ASSERT_TRUE(margin.Get(docx, DocumentKind::OfficeOpenXml, out).ok());
    ASSERT_TRUE(margin.Get(docx, DocumentKind::OfficeOpenXml, out).ok());
    EXPECT_EQ(margin.Extractions(), 2);
    EXPECT_EQ(margin.Hits(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(cacheFolder));

    DocumentLimits small;
    // Eight bytes of text cut the text to "alpha on" and leave no room for the closing CRLF.
    small.maxTextBytes = 8;
    DocumentCache cache(cacheFolder, DocumentCache::kDefaultMaxBytes, kNew);
    ASSERT_TRUE(cache.Get(docx, DocumentKind::OfficeOpenXml, out, small).ok());
    EXPECT_EQ(out.text, "alpha on");
    // A read with default limits does not take the limited text: it extracts again and keeps the
    // full one under its own entry.
    ASSERT_TRUE(cache.Get(docx, DocumentKind::OfficeOpenXml, out).ok());
    EXPECT_EQ(out.text, "alpha one two three\r\n");
    // The second limited read hits the entry of the first limited read, giving two extractions and
    // one hit in all.
    ASSERT_TRUE(cache.Get(docx, DocumentKind::OfficeOpenXml, out, small).ok());
    EXPECT_EQ(out.text, "alpha on");
    EXPECT_EQ(cache.Extractions(), 2);
    EXPECT_EQ(cache.Hits(), 1);
}

// Each part of a file's stamp on its own makes another key, down to a nanosecond of
// either time: a change that leaves one of them as it was still finds no entry.
TEST(DocumentCache, TheKeyHoldsThePathAndTheWholeStamp) {
    FileStamp stamp;
    stamp.size = 4096;
    stamp.modifiedNs = 1700000000123456789;
    stamp.changedNs = 1700000000987654321;
    stamp.inode = 1234;
    stamp.device = 2049;
    const std::string path = "/docs/a.pdf";
    const std::string key = DocumentCache::KeyOf(path, stamp);
    // The same path and stamp always give the same key.
    EXPECT_EQ(DocumentCache::KeyOf(path, stamp), key);
    struct Case {
        const char* name;
        std::function<void(FileStamp&)> change;
    };
    // Each case alters one field by the smallest step: one unit, one nanosecond, or a whole second
    // of either time.
    const std::vector<Case> cases = {
        {"size", [](FileStamp& s) { ++s.size; }},
        {"modification time's seconds", [](FileStamp& s) { s.modifiedNs += 1000000000; }},
        {"modification time's nanoseconds", [](FileStamp& s) { ++s.modifiedNs; }},
        {"change time's seconds", [](FileStamp& s) { s.changedNs += 1000000000; }},
        {"change time's nanoseconds", [](FileStamp& s) { ++s.changedNs; }},
        {"inode", [](FileStamp& s) { ++s.inode; }},
        {"device", [](FileStamp& s) { ++s.device; }},
    };
    for (const Case& c : cases) {
        FileStamp changed = stamp;
        c.change(changed);
        EXPECT_NE(DocumentCache::KeyOf(path, changed), key) << c.name;
    }
    // The path is part of the key too: the same stamp under another path gives another key.
    EXPECT_NE(DocumentCache::KeyOf("/docs/b.pdf", stamp), key);
}

TEST(DocumentCache, WithoutAUsableFolderItOnlyExtracts) {
    const test::TempDir dir;
    const std::string a = dir.Write("a.docx", Zip(Docx("", {"alpha"})));
    const std::string file = dir.Write("file", "x"); // a folder cannot be made under a file
    // The cache folder cannot be created, yet Get still reads the document each time without
    // failing: two Gets, two extractions.
    DocumentCache cache(file + "/cache", DocumentCache::kDefaultMaxBytes, kNew);
    DocumentText out;
    ASSERT_TRUE(cache.Get(a, DocumentKind::OfficeOpenXml, out).ok());
    ASSERT_TRUE(cache.Get(a, DocumentKind::OfficeOpenXml, out).ok());
    EXPECT_EQ(out.text, "alpha\r\n");
    EXPECT_EQ(cache.Extractions(), 2);
}

} // namespace
} // namespace trovella
