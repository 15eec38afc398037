#include "documents/DocumentReaders.h"

#include "base/PathNames.h"
#include "base/RegularFile.h"
#include "documents/XmlText.h"
#include "documents/ZipMembers.h"
#include "text/DisplayEntities.h"
#include "text/FileEncoding.h"

#include <libxml/parser.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <system_error>

namespace trovella {

namespace {

constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";

// UTF-8 to engine text: "&", "<" and ">" as references first (so that nothing reads as
// markup or a reference the document did not hold), then decoded as a UTF-8 file is;
// "\n" becomes CR LF. Stops adding at maxBytes.
void AppendEngineText(std::string_view utf8, std::string& out, std::size_t maxBytes) {
    std::string escaped;
    escaped.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '\r':
            break;
        case '\n':
            escaped += "\r\n";
            break;
        default:
            escaped += c;
        }
    }
    TextDecoder decoder(FileEncoding::Utf8);
    std::string decoded;
    decoder.Decode(escaped.data(), escaped.size(), decoded);
    decoder.Finish(decoded);
    if (out.size() >= maxBytes)
        return;
    std::size_t keep = std::min(decoded.size(), maxBytes - out.size());
    if (keep < decoded.size()) {
        // Never cut a reference in two: what is left would read as another character.
        keep = CutBeforeSplitReference(decoded, keep);
        // Nor a CR LF.
        if (keep > 0 && decoded[keep - 1] == '\r')
            --keep;
    }
    out.append(decoded, 0, keep);
}

// A title or description: one line of engine text.
std::string EngineLine(std::string_view utf8) {
    std::string out;
    AppendEngineText(utf8, out, 64 * 1024);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

XmlTextRules OpenDocumentRules() {
    XmlTextRules rules;
    rules.blocks = {"p", "h", "list-item", "table-cell", "note-body"};
    rules.breaks = {"line-break"};
    rules.spaces = {"s", "tab"};
    // The note's number or mark, the tracked deletions: not the text a reader reads.
    rules.skipped = {"note-citation", "tracked-changes", "annotation"};
    // All text of a document body lies in paragraphs and headings (cells, list items and
    // notes hold paragraphs); elsewhere there is only the layout of the XML.
    rules.textOnlyIn = {"p", "h"};
    return rules;
}

XmlTextRules OfficeOpenXmlRules() {
    XmlTextRules rules;
    rules.blocks = {"p", "si", "tc"};
    rules.breaks = {"br", "cr"};
    rules.spaces = {"tab"};
    rules.textOnlyIn = {"t"}; // w:t, a:t and the shared strings' t: field codes are not
    rules.skipped = {"rPh", "instrText", "delText"};
    return rules;
}

XmlTextRules XhtmlRules() {
    XmlTextRules rules;
    rules.blocks = {"p",  "div", "h1",      "h2",      "h3",         "h4",      "h5",
                    "h6", "li",  "td",      "th",      "tr",         "pre",     "blockquote",
                    "dt", "dd",  "section", "article", "figcaption", "caption", "table"};
    rules.breaks = {"br", "hr"};
    rules.skipped = {"head", "script", "style"};
    return rules;
}

// slide2.xml before slide10.xml.
int SlideNumber(const std::string& name) {
    const std::size_t digits = name.find_first_of("0123456789", name.rfind('/') + 1);
    return digits == std::string::npos ? 0 : std::atoi(name.c_str() + digits);
}

// A path inside the archive relative to the folder of base ("OEBPS/content.opf").
std::string Resolve(const std::string& base, const std::string& href) {
    std::string folder = base.substr(0, base.find_last_of('/') + 1);
    std::string rest = href.substr(0, href.find('#'));
    while (rest.rfind("../", 0) == 0) {
        rest.erase(0, 3);
        if (!folder.empty())
            folder.erase(folder.find_last_of('/', folder.size() - 2) + 1);
    }
    return folder + rest;
}

class ZippedReader {
public:
    ZippedReader(ZipMembers& zip, DocumentText& out, const DocumentLimits& limits)
        : zip_(zip), out_(out), limits_(limits) {}

    Status Read(DocumentKind kind) {
        switch (kind) {
        case DocumentKind::OpenDocument:
            return OpenDocument();
        case DocumentKind::OfficeOpenXml:
            return OfficeOpenXml();
        case DocumentKind::Epub:
            return Epub();
        default:
            return Status::InvalidInput("not a zipped document");
        }
    }

private:
    Status Text(const std::string& member, bool html, const XmlTextRules& rules) {
        std::string xml;
        if (Status read = zip_.Read(member, xml); !read.ok())
            return read;
        std::string utf8;
        if (Status parsed = AppendXmlText(xml, html, rules, utf8); !parsed.ok())
            return parsed.WithPrefix(member + ": ");
        AppendEngineText(utf8, out_.text, limits_.maxTextBytes);
        return Status::Ok();
    }

    void Meta(const std::string& member) {
        std::string xml;
        if (!zip_.Has(member) || !zip_.Read(member, xml).ok())
            return;
        out_.title = EngineLine(XmlElementText(xml, kDublinCore, "title"));
        out_.description = EngineLine(XmlElementText(xml, kDublinCore, "description"));
    }

    Status OpenDocument() {
        if (Status text = Text("content.xml", false, OpenDocumentRules()); !text.ok())
            return text;
        Meta("meta.xml");
        return Status::Ok();
    }

    Status OfficeOpenXml() {
        const XmlTextRules rules = OfficeOpenXmlRules();
        Status status = Status::InvalidInput("the document has no text part");
        if (zip_.Has("word/document.xml")) {
            status = Text("word/document.xml", false, rules);
            for (const char* part : {"word/footnotes.xml", "word/endnotes.xml"})
                if (status.ok() && zip_.Has(part))
                    status = Text(part, false, rules);
        } else if (zip_.Has("xl/sharedStrings.xml")) {
            status = Text("xl/sharedStrings.xml", false, rules);
        } else {
            std::vector<std::string> slides;
            for (const std::string& name : zip_.Names())
                if (name.rfind("ppt/slides/slide", 0) == 0 && name.size() > 4 &&
                    name.compare(name.size() - 4, 4, ".xml") == 0)
                    slides.push_back(name);
            std::stable_sort(slides.begin(), slides.end(),
                             [](const std::string& a, const std::string& b) {
                                 return SlideNumber(a) < SlideNumber(b);
                             });
            if (!slides.empty())
                status = Status::Ok();
            for (const std::string& slide : slides)
                if (status.ok())
                    status = Text(slide, false, rules);
        }
        if (!status.ok())
            return status;
        Meta("docProps/core.xml");
        return Status::Ok();
    }

    Status Epub() {
        std::string container;
        if (Status read = zip_.Read("META-INF/container.xml", container); !read.ok())
            return read;
        const std::vector<XmlElement> roots = XmlElements(container, "rootfile");
        if (roots.empty() || roots.front().fullPath.empty())
            return Status::InvalidInput("the book names no package document");
        const std::string opfPath = roots.front().fullPath;
        std::string opf;
        if (Status read = zip_.Read(opfPath, opf); !read.ok())
            return read;
        const std::vector<XmlElement> items = XmlElements(opf, "item");
        const XmlTextRules rules = XhtmlRules();
        for (const XmlElement& ref : XmlElements(opf, "itemref")) {
            const auto item = std::find_if(items.begin(), items.end(),
                                           [&](const XmlElement& i) { return i.id == ref.idref; });
            if (item == items.end() || item->href.empty())
                continue;
            const std::string member = Resolve(opfPath, item->href);
            if (!zip_.Has(member))
                continue; // a book with a missing chapter still has the others
            if (Status text = Text(member, true, rules); !text.ok())
                return text;
        }
        out_.title = EngineLine(XmlElementText(opf, kDublinCore, "title"));
        out_.description = EngineLine(XmlElementText(opf, kDublinCore, "description"));
        return Status::Ok();
    }

    ZipMembers& zip_;
    DocumentText& out_;
    const DocumentLimits& limits_;
};

// Once per process, before documents are read on several threads: libxml2 sets up its
// globals here, and poppler would report damage it works around on standard error (a
// skipped document is reported by the caller instead).
void PrepareLibraries() {
    static const bool prepared = [] {
        xmlInitParser();
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)prepared;
}

std::string Utf8Of(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

Status ReadPdf(const std::string& path, DocumentText& out, const DocumentLimits& limits) {
    // Only a regular file: a FIFO in a document's place would hang the library's open.
    // The library opens the very file checked, through its descriptor, so that nothing
    // put in its place meanwhile is opened instead.
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return Status::IoError(std::system_category().message(errno));
#if defined(__linux__)
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
#else
    const std::string& opened = path;
#endif
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(opened));
    close(fd);
    if (!doc)
        return Status::InvalidInput("not a readable PDF file");
    if (doc->is_locked())
        return Status::InvalidInput("the PDF file is encrypted");
    for (int i = 0; i < doc->pages() && out.text.size() < limits.maxTextBytes; ++i) {
        if (limits.Cancelled())
            return Status::Unavailable("stopped");
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page)
            continue;
        // Poppler ends a page with a form feed: a page break is a line break here, and
        // a page without text leaves no line that holds a control character.
        std::string text = Utf8Of(page->text());
        std::replace(text.begin(), text.end(), '\f', '\n');
        AppendEngineText(text + "\n", out.text, limits.maxTextBytes);
    }
    out.title = EngineLine(Utf8Of(doc->get_title()));
    out.description = EngineLine(Utf8Of(doc->info_key("Subject")));
    return Status::Ok();
}

Status ReadDocumentFile(const std::string& path, DocumentKind kind, DocumentText& out,
                        const DocumentLimits& limits) {
    PrepareLibraries();
    out = DocumentText();
    Status status;
    if (kind == DocumentKind::Pdf) {
        status = ReadPdf(path, out, limits);
    } else {
        ZipMembers zip(limits.maxInflatedBytes, limits.cancel);
        status = zip.OpenFile(path);
        if (status.ok())
            status = ZippedReader(zip, out, limits).Read(kind);
    }
    if (!status.ok())
        out = DocumentText();
    return status;
}

Status ReadDocumentBytes(const std::string& bytes, DocumentKind kind, DocumentText& out,
                         const DocumentLimits& limits) {
    PrepareLibraries();
    out = DocumentText();
    ZipMembers zip(limits.maxInflatedBytes, limits.cancel);
    Status status = zip.OpenBytes(bytes);
    if (status.ok())
        status = ZippedReader(zip, out, limits).Read(kind);
    if (!status.ok())
        out = DocumentText();
    return status;
}

// The module's entry points: no exception leaves the module, which may run beside another
// copy of the C++ runtime (trvl has its own built in).
template <class Source>
Status Guarded(Status (*read)(const Source&, DocumentKind, DocumentText&, const DocumentLimits&),
               const Source& source, DocumentKind kind, DocumentText& out,
               const DocumentLimits& limits) {
    try {
        return read(source, kind, out, limits);
    } catch (const std::bad_alloc&) {
        out = DocumentText();
        return Status::IoError("not enough memory to read the document");
    } catch (const std::exception& e) {
        out = DocumentText();
        return Status::IoError(e.what());
    } catch (...) {
        out = DocumentText();
        return Status::IoError("the document could not be read");
    }
}

Status GuardedFile(const std::string& path, DocumentKind kind, DocumentText& out,
                   const DocumentLimits& limits) {
    return Guarded(ReadDocumentFile, path, kind, out, limits);
}

Status GuardedBytes(const std::string& bytes, DocumentKind kind, DocumentText& out,
                    const DocumentLimits& limits) {
    return Guarded(ReadDocumentBytes, bytes, kind, out, limits);
}

constexpr DocumentReaders kReaders = {GuardedFile, GuardedBytes};

} // namespace

} // namespace trovella

extern "C" const trovella::DocumentReaders* trvl_document_readers() {
    return &trovella::kReaders;
}
