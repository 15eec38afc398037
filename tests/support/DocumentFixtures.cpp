/*
 * Builds test documents in memory: zip archives made with libzip for the OpenDocument, Office Open
 * XML and EPUB kinds, and PDFs whose cross-reference tables are computed. The member builders turn
 * paragraphs, given as XML content, into archive members, and Zip packs those members in order.
 * Pdf numbers the objects that OnePagePdf or TextPdf hand it. DocumentFixture picks a builder by
 * extension, escaping plain lines for the zipped kinds, and WriteDocumentFixture puts the result
 * on disk. Failures are recorded as non-fatal gtest failures, and the builder then returns an
 * empty string.
 */
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace trovella::test {

namespace {

// The first paragraph and the others, for the kinds that spread them over two parts.
std::pair<Paragraphs, Paragraphs> FirstAndRest(const Paragraphs& paragraphs) {
    // With no paragraphs, split is begin and both halves are empty; otherwise the first half holds
    // exactly one. For example, {"a","b","c"} gives {"a"} and {"b","c"}.
    const auto split = paragraphs.begin() + (paragraphs.empty() ? 0 : 1);
    return {Paragraphs(paragraphs.begin(), split), Paragraphs(split, paragraphs.end())};
}

} // namespace

std::string Zip(const std::vector<Member>& members) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer starts empty and belongs to no archive; the archive writes its bytes into it when
    // it is closed.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        ADD_FAILURE() << "zip buffer: " << zip_error_strerror(&error);
        return {};
    }
    // The archive frees its source on close; the bytes are read from it afterwards.
    zip_source_keep(buffer);
    // ZIP_TRUNCATE makes the empty buffer the start of a new archive.
    zip_t* archive = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "zip open: " << zip_error_strerror(&error);
        zip_source_free(buffer);
        return {};
    }
    for (const Member& m : members) {
        // The member's bytes are read when the archive is closed, not here, so members must stay
        // alive until zip_close.
        zip_source_t* source = zip_source_buffer(archive, m.data.data(), m.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, m.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << m.name;
        // Stored members, such as mimetype, are written uncompressed; Odt and Epub list mimetype
        // first.
        if (m.stored)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (!m.password.empty()) {
            EXPECT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                              ZIP_EM_TRAD_PKWARE, m.password.c_str()),
                      0)
                << m.name << ": " << zip_error_strerror(zip_get_error(archive));
        }
    }
    // Closing writes the whole archive into buffer; its bytes can only be read after this.
    EXPECT_EQ(zip_close(archive), 0) << zip_error_strerror(zip_get_error(archive));
    std::string bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // The kept source is reopened for reading, and its stat gives the size of the archive just
    // written.
    if (zip_source_open(buffer) == 0) {
        if (zip_source_stat(buffer, &st) == 0) {
            bytes.resize(st.size);
            EXPECT_EQ(zip_source_read(buffer, bytes.data(), st.size),
                      static_cast<zip_int64_t>(st.size));
        }
        zip_source_close(buffer);
    }
    // This releases the reference taken by zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    // An empty result is what every failure path above leaves.
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kDcNs = "http://purl.org/dc/elements/1.1/";
const std::string kTitleXml = "T\u00EEtle";
const std::string kDescriptionXml = "Desc";

const std::vector<std::string> kParagraphsXml = {
    "Caf\u00E9 first para",
    "second &amp; &lt;b&gt;para&lt;/b&gt; \u03A9",
};
// Engine text gives é as the single byte 0xE9, keeps the escaped markup as it is, and carries Ω
// (U+03A9, 937) as a reference.
const std::vector<std::string> kWantLines = {
    "Caf\xE9 first para",
    "second &amp; &lt;b&gt;para&lt;/b&gt; &#937;",
};

// Title and description are inserted unescaped, so callers pass XML content.
std::string CoreXml(const std::string& title, const std::string& description) {
    return kDecl +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
           "core-properties\" xmlns:dc=\"" +
           kDcNs + "\"><dc:title>" + title + "</dc:title><dc:description>" + description +
           "</dc:description></cp:coreProperties>";
}

// The first paragraph becomes a level-one heading and the others become text:p; meta.xml carries
// the shared title and description.
std::vector<Member> Odt(const std::string& prolog, const Paragraphs& paragraphs) {
    std::string body;
    for (std::size_t i = 0; i < paragraphs.size(); ++i)
        body += i == 0 ? "<text:h text:outline-level=\"1\">" + paragraphs[i] + "</text:h>"
                       : "<text:p>" + paragraphs[i] + "</text:p>";
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text", true},
        {"content.xml",
         kDecl + prolog +
             "<office:document-content "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
             "<office:text>" +
             body + "</office:text></office:body></office:document-content>"},
        {"meta.xml",
         kDecl +
             "<office:document-meta "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" xmlns:dc=\"" +
             kDcNs + "\"><office:meta><dc:title>" + kTitleXml + "</dc:title><dc:description>" +
             kDescriptionXml + "</dc:description></office:meta></office:document-meta>"},
    };
}

std::string DocxDocument(const std::string& prolog, const Paragraphs& paragraphs) {
    std::string body;
    for (const std::string& p : paragraphs) {
        // Word splits a paragraph into runs wherever the formatting changes; the runs of
        // one paragraph are one line, not several.
        const std::size_t space = p.find(' ');
        if (space == std::string::npos)
            body += "<w:p><w:r><w:t>" + p + "</w:t></w:r></w:p>";
        else
            body += "<w:p><w:r><w:t xml:space=\"preserve\">" + p.substr(0, space + 1) +
                    "</w:t></w:r><w:r><w:t>" + p.substr(space + 1) + "</w:t></w:r></w:p>";
    }
    return kDecl + prolog +
           "<w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>";
}

std::vector<Member> Docx(const std::string& prolog, const Paragraphs& paragraphs) {
    return {{"word/document.xml", DocxDocument(prolog, paragraphs)},
            {"docProps/core.xml", CoreXml()}};
}

// Each paragraph becomes one shared-string item in order.
std::vector<Member> Xlsx(const std::string& prolog, const Paragraphs& paragraphs) {
    std::string strings;
    for (const std::string& p : paragraphs)
        strings += "<si><t>" + p + "</t></si>";
    return {{"xl/sharedStrings.xml",
             kDecl + prolog +
                 "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                 strings + "</sst>"},
            {"docProps/core.xml", CoreXml()}};
}

std::string Slide(const std::string& prolog, const Paragraphs& paragraphs) {
    std::string body;
    for (const std::string& p : paragraphs)
        body += "<a:p><a:r><a:t>" + p + "</a:t></a:r></a:p>";
    return kDecl + prolog +
           "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld>"
           "<p:spTree><p:sp><p:txBody>" +
           body + "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

std::vector<Member> Pptx(const std::string& prolog, const Paragraphs& paragraphs) {
    // slide10 sorts before slide2 as a name and comes first in the archive: only the
    // slides' numbers put the first paragraph first.
    const auto [first, rest] = FirstAndRest(paragraphs);
    return {{"ppt/slides/slide10.xml", Slide(prolog, rest)},
            {"ppt/slides/slide2.xml", Slide(prolog, first)},
            {"docProps/core.xml", CoreXml()}};
}

std::string Xhtml(const std::string& prolog, const Paragraphs& paragraphs) {
    std::string body;
    for (const std::string& p : paragraphs)
        body += "<p>" + p + "</p>";
    return kDecl + prolog + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + body +
           "</body></html>";
}

// Points to OEBPS/content.opf, where Epub puts the package.
const std::string kEpubContainer =
    kDecl + "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" version=\"1.0\">"
            "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
            "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";

// Uses kDecl, kDcNs, kTitleXml and kDescriptionXml, which are defined above in this file; dynamic
// initialization within one translation unit follows the order of definition, so they are ready
// here.
const std::string kEpubPackage =
    kDecl + "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">" +
    "<metadata xmlns:dc=\"" + kDcNs + "\"><dc:title>" + kTitleXml + "</dc:title><dc:description>" +
    kDescriptionXml +
    "</dc:description></metadata>"
    // The manifest lists b first; the spine, which is the reading order, puts a first.
    "<manifest><item id=\"b\" href=\"b.xhtml\" media-type=\"application/xhtml+xml\"/>"
    "<item id=\"a\" href=\"text/a.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
    "<spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>";

std::vector<Member> Epub(const std::string& prolog, const Paragraphs& paragraphs) {
    // The package's hrefs are relative to OEBPS, so text/a.xhtml names the member
    // OEBPS/text/a.xhtml.
    const auto [first, rest] = FirstAndRest(paragraphs);
    return {{"mimetype", "application/epub+zip", true},
            {"META-INF/container.xml", kEpubContainer},
            {"OEBPS/content.opf", kEpubPackage},
            {"OEBPS/b.xhtml", Xhtml(prolog, rest)},
            {"OEBPS/text/a.xhtml", Xhtml(prolog, first)}};
}

const std::vector<ZippedKind>& ZippedKinds() {
    static const std::vector<ZippedKind> kinds = {
        {"odt", DocumentKind::OpenDocument, Odt},    {"docx", DocumentKind::OfficeOpenXml, Docx},
        {"xlsx", DocumentKind::OfficeOpenXml, Xlsx}, {"pptx", DocumentKind::OfficeOpenXml, Pptx},
        {"epub", DocumentKind::Epub, Epub},
    };
    return kinds;
}

std::vector<Member> Without(std::vector<Member> members, const std::string& name) {
    // Removes every member with that name, or none when no member has it.
    std::erase_if(members, [&](const Member& m) { return m.name == name; });
    return members;
}

std::string Pdf(const std::vector<std::string>& objects, const std::string& trailerExtra) {
    // The second line holds four bytes of 0x80 or more, which marks the file as binary, as PDF
    // readers expect.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The xref table needs the byte position of each "N 0 obj" line, so the offset is taken
        // before that line is appended.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the head of the free list, so the count is one more than the number of objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // Each entry is 20 bytes: a ten-digit offset, generation 00000, n, a space and LF. For
        // example, offset 15 gives "0000000015 00000 n \n".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // /Root 1 0 R requires object 1 to be the catalog, and startxref gives the byte offset of the
    // xref table.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " +
           trailerExtra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string PdfStream(const std::string& data) {
    // /Length counts the data bytes only; the newline before endstream is not counted.
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string OnePagePdf(const std::string& title, const std::string& trailerExtra,
                       const std::vector<std::string>& extraObjects) {
    // Objects are numbered by position: the page's contents are object 4, the font is 5, the
    // information is 6, and any extra objects start at 7.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        PdfStream("BT /F1 12 Tf 72 720 Td (Hello PDF world) Tj 0 -20 Td (caf\\351 & <b>) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Title " + title + " >>",
    };
    objects.insert(objects.end(), extraObjects.begin(), extraObjects.end());
    return Pdf(objects, "/Info 6 0 R " + trailerExtra);
}

namespace {

// Only &, < and > are escaped, because the text only ever goes into element content.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// text (UTF-8, Latin-1 characters only) as a PDF literal string in WinAnsi, which agrees
// with Latin-1 from U+00A0 on.
std::string PdfString(const std::string& text) {
    std::string out = "(";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = static_cast<unsigned char>(text[i]);
        if (code >= 0x80) {
            // A lead byte C2 or C3 with its continuation byte encodes U+0080..U+00FF. For example,
            // é is C3 A9, which gives (3<<6)|0x29 = 233 (0xE9) and is written as \351.
            if ((code == 0xC2 || code == 0xC3) && i + 1 < text.size())
                code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
            // WinAnsi and Latin-1 differ in 0x80..0x9F, so those codes are refused along with
            // codes above 0xFF.
            if (code < 0xA0 || code > 0xFF) {
                ADD_FAILURE() << "a PDF fixture holds Latin-1 letters only: " << text;
                return "()";
            }
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", code);
            out += escape;
            continue;
        }
        // Parentheses and backslashes are escaped so that the literal string does not end early.
        if (code == '(' || code == ')' || code == '\\')
            out += '\\';
        out += static_cast<char>(code);
    }
    return out + ")";
}

// A line of its own for every entry, forty lines to a page.
std::string TextPdf(const std::vector<std::string>& lines) {
    constexpr std::size_t kLinesPerPage = 40;
    // This is a rounded-up division with at least one page, even when there are no lines. For
    // example, 81 lines give (81+39)/40 = 3 pages.
    const std::size_t pages =
        std::max<std::size_t>(1, (lines.size() + kLinesPerPage - 1) / kLinesPerPage);
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "", // the page tree, once the pages are numbered
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string kids;
    for (std::size_t p = 0; p < pages; ++p) {
        // The page takes the next object number, and its content stream takes the one after. With
        // three fixed objects, page 1 is object 4 with content 5, and page 2 is object 6 with
        // content 7.
        const std::size_t page = objects.size() + 1;
        kids += (p > 0 ? " " : "") + std::to_string(page) + " 0 R";
        std::string content = "BT /F1 12 Tf 16 TL 72 760 Td";
        for (std::size_t i = p * kLinesPerPage; i < std::min(lines.size(), (p + 1) * kLinesPerPage);
             ++i)
            content += " " + PdfString(lines[i]) + " Tj T*";
        content += " ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(page + 1) +
                          " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        objects.push_back(PdfStream(content));
    }
    // The page tree fills the placeholder at object 2 now that the kids' numbers are known.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return Pdf(objects, "");
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string DocumentFixture(const std::string& extension, const std::vector<std::string>& lines) {
    // The extension is matched case-insensitively; PDF lines go in unescaped, while zipped lines
    // are XML-escaped first.
    const std::string wanted = LowerCase(extension);
    if (wanted == "pdf")
        return TextPdf(lines);
    for (const ZippedKind& k : ZippedKinds()) {
        if (wanted != k.extension)
            continue;
        Paragraphs paragraphs;
        for (const std::string& line : lines)
            paragraphs.push_back(XmlEscaped(line));
        // The zipped fixtures get no prolog.
        return Zip(k.build("", paragraphs));
    }
    ADD_FAILURE() << "no document fixture for the extension '" << extension << "'";
    return "";
}

std::string WriteFixture(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    // The parent folders are created first, so a path in a new folder can be written.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is closed before good is checked, so errors from the final flush are reported
    // too.
    EXPECT_TRUE(out.good()) << "cannot write " << path;
    return path;
}

std::string WriteDocumentFixture(const std::string& path, const std::vector<std::string>& lines) {
    const std::string name = std::filesystem::path(path).filename().string();
    // The last dot counts: "a.tar.PDF" gives "PDF", which is lowercased later. A name without a
    // dot gives "", which DocumentFixture reports as a failure.
    const std::size_t dot = name.rfind('.');
    return WriteFixture(
        path, DocumentFixture(dot == std::string::npos ? "" : name.substr(dot + 1), lines));
}

} // namespace trovella::test
