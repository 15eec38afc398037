#pragma once
// Documents for the tests, built byte by byte so that each one holds exactly the trap its
// test is about: zip archives of the OpenDocument, Office Open XML and EPUB kinds, and
// hand-written PDFs. Link trovella_document_fixtures to use them.

#include "documents/DocumentText.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trovella::test {

struct Member {
    std::string name, data;
    bool stored = false;
    // Not empty: the member is encrypted with this password (traditional PKWARE).
    std::string password = "";
};

// A zip archive in memory, its members in the order given.
std::string Zip(const std::vector<Member>& members);

extern const std::string kDecl; // the XML declaration, with its line end
extern const std::string kDcNs; // the Dublin Core namespace
// The title and description that the member builders give every document (UTF-8).
extern const std::string kTitleXml;
extern const std::string kDescriptionXml;

// Two paragraphs as the XML holds them (UTF-8, markup characters escaped) and as engine
// text gives them.
extern const std::vector<std::string> kParagraphsXml;
extern const std::vector<std::string> kWantLines;

// docProps/core.xml of an Office Open XML file.
std::string CoreXml(const std::string& title = kTitleXml,
                    const std::string& description = kDescriptionXml);

// The member builders take paragraphs as XML content; prolog goes between the XML
// declaration and the root of each member that holds the document's text (a DOCTYPE, for
// the entity tests).
using Paragraphs = std::vector<std::string>;

std::vector<Member> Odt(const std::string& prolog, const Paragraphs& paragraphs);
// word/document.xml alone; Word's paragraphs split into two runs at their first space.
std::string DocxDocument(const std::string& prolog, const Paragraphs& paragraphs);
std::vector<Member> Docx(const std::string& prolog, const Paragraphs& paragraphs);
std::vector<Member> Xlsx(const std::string& prolog, const Paragraphs& paragraphs);
// One slide of a presentation.
std::string Slide(const std::string& prolog, const Paragraphs& paragraphs);
// The first paragraph on slide2.xml, the others on slide10.xml, which comes first in the
// archive and sorts first as a name.
std::vector<Member> Pptx(const std::string& prolog, const Paragraphs& paragraphs);
// An XHTML content document of an EPUB.
std::string Xhtml(const std::string& prolog, const Paragraphs& paragraphs);
extern const std::string kEpubContainer;
// Its manifest lists b.xhtml before text/a.xhtml; its spine reads a first.
extern const std::string kEpubPackage;
// The first paragraph in text/a.xhtml, the others in b.xhtml.
std::vector<Member> Epub(const std::string& prolog, const Paragraphs& paragraphs);

struct ZippedKind {
    const char* extension;
    DocumentKind kind;
    std::function<std::vector<Member>(const std::string&, const Paragraphs&)> build;
};

// odt, docx, xlsx, pptx and epub with their builders.
const std::vector<ZippedKind>& ZippedKinds();

std::vector<Member> Without(std::vector<Member> members, const std::string& name);

// A hand-written PDF whose cross-reference table is computed, so that it is valid.
// objects[i] is object i + 1; object 1 is the catalog.
std::string Pdf(const std::vector<std::string>& objects, const std::string& trailerExtra);
std::string PdfStream(const std::string& data);
// One page: "Hello PDF world" and, a line below, "café & <b>" in WinAnsi; object 6 is the
// document information with the title given (a PDF string object, "(Title)").
std::string OnePagePdf(const std::string& title, const std::string& trailerExtra = "",
                       const std::vector<std::string>& extraObjects = {});

// A whole document of the kind that extension (pdf, odt, docx, xlsx, pptx, epub; no dot)
// names, one paragraph per entry (a line of its own in a PDF). The paragraphs are plain
// UTF-8 text: the builder escapes what its format needs. A PDF takes the characters of
// Latin-1 only.
std::string DocumentFixture(const std::string& extension, const std::vector<std::string>& lines);

// Writes bytes to path, making its folders; returns path.
std::string WriteFixture(const std::string& path, const std::string& bytes);
// Writes DocumentFixture of path's extension to path; returns path.
std::string WriteDocumentFixture(const std::string& path, const std::vector<std::string>& lines);

} // namespace trovella::test
