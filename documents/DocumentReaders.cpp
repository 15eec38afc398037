#include "documents/DocumentReaders.h"

#include "documents/EngineText.h"
#include "documents/PdfText.h"
#include "documents/ReaderMemory.h"
#include "documents/XmlText.h"
#include "documents/ZipMembers.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

namespace trovella {

namespace {

constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";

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

// The bytes of a member as libxml2 reads them.
class MemberInput : public XmlInput {
public:
    explicit MemberInput(ZipMembers::Stream& stream) : stream_(stream) {}
    int Read(char* buffer, int size) override {
        return static_cast<int>(stream_.Read(buffer, static_cast<std::size_t>(size)));
    }

private:
    ZipMembers::Stream& stream_;
};

// The text of the parts, into the document's text as it is read.
class TextInto : public XmlTextSink {
public:
    explicit TextInto(EngineTextWriter& text) : text_(text) {}
    bool Take(std::string_view utf8) override { return text_.Append(utf8); }

private:
    EngineTextWriter& text_;
};

class ZippedReader {
public:
    ZippedReader(ZipMembers& zip, DocumentText& out, const DocumentLimits& limits,
                 ReaderMemory::Share& memory)
        : zip_(zip), out_(out), memory_(memory), text_(out.text, limits.maxTextBytes, &memory) {}

    Status Read(DocumentKind kind) {
        Status status;
        switch (kind) {
        case DocumentKind::OpenDocument:
            status = OpenDocument();
            break;
        case DocumentKind::OfficeOpenXml:
            status = OfficeOpenXml();
            break;
        case DocumentKind::Epub:
            status = Epub();
            break;
        default:
            return Status::InvalidInput("not a zipped document");
        }
        text_.Finish();
        return status;
    }

private:
    // A part's text, streamed from the archive as it is inflated. Past the text cap the
    // parts that follow are not read.
    Status Text(const std::string& member, bool html, const XmlTextRules& rules) {
        if (text_.Cut())
            return Status::Ok();
        const std::size_t mark = text_.Mark();
        std::unique_ptr<ZipMembers::Stream> stream;
        if (Status opened = zip_.Open(member, stream); !opened.ok())
            return opened;
        MemberInput input(*stream);
        TextInto sink(text_);
        Status parsed = AppendXmlText(input, rules, sink);
        // The archive's own failure (damage, the budget, a stop) says best what went wrong.
        if (!stream->status().ok())
            return stream->status();
        if (!text_.status().ok())
            return text_.status();
        if (parsed.ok() || parsed.code() == StatusCode::kOutOfMemory)
            return parsed;
        if (!html)
            return parsed.WithPrefix(member + ": ");
        // A page that is no well-formed XML (HTML's named entities, unclosed tags) is read
        // as HTML, leniently, in the place of what its reading as XML gave.
        text_.Rollback(mark);
        std::string page;
        if (Status read = Whole(member, page); !read.ok())
            return read;
        parsed = AppendHtmlText(page, rules, sink);
        if (!text_.status().ok())
            return text_.status();
        if (!parsed.ok() && parsed.code() != StatusCode::kOutOfMemory)
            return parsed.WithPrefix(member + ": ");
        return parsed;
    }

    // A part read whole (a package, a page read as HTML, the metadata), held under the
    // read's share of the memory budget.
    Status Whole(const std::string& member, std::string& content) {
        if (Status read = zip_.Read(member, content); !read.ok())
            return read;
        if (!memory_.HoldAtLeast(out_.text.capacity() + content.size())) {
            content.clear();
            return Status::Unavailable("stopped");
        }
        return Status::Ok();
    }

    Status Meta(const std::string& member) {
        std::string xml;
        if (!zip_.Has(member))
            return Status::Ok();
        if (Status read = Whole(member, xml); !read.ok())
            return read.code() == StatusCode::kUnavailable ? read : Status::Ok();
        out_.title = EngineLine(XmlElementText(xml, kDublinCore, "title"));
        out_.description = EngineLine(XmlElementText(xml, kDublinCore, "description"));
        return Status::Ok();
    }

    Status OpenDocument() {
        if (Status text = Text("content.xml", false, OpenDocumentRules()); !text.ok())
            return text;
        return Meta("meta.xml");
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
        return Meta("docProps/core.xml");
    }

    Status Epub() {
        std::string container;
        if (Status read = Whole("META-INF/container.xml", container); !read.ok())
            return read;
        const std::vector<XmlElement> roots = XmlElements(container, "rootfile");
        if (roots.empty() || roots.front().fullPath.empty())
            return Status::InvalidInput("the book names no package document");
        const std::string opfPath = roots.front().fullPath;
        std::string opf;
        if (Status read = Whole(opfPath, opf); !read.ok())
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
    ReaderMemory::Share& memory_;
    EngineTextWriter text_;
};

// Once per process, before documents are read on several threads: libxml2 sets up its
// globals here, and poppler its own.
void PrepareLibraries() {
    static const bool prepared = [] {
        xmlInitParser();
        PreparePdfReading();
        return true;
    }();
    (void)prepared;
}

Status ReadDocumentFile(const std::string& path, DocumentKind kind, DocumentText& out,
                        const DocumentLimits& limits) {
    PrepareLibraries();
    out = DocumentText();
    ReaderMemory::Share memory(ReaderMemory::Process(), limits.cancel);
    Status status;
    if (kind == DocumentKind::Pdf) {
        status = ReadPdf(path, out, limits, memory);
    } else {
        ZipMembers zip(limits.maxInflatedBytes, limits.cancel);
        status = zip.OpenFile(path);
        if (status.ok())
            status = ZippedReader(zip, out, limits, memory).Read(kind);
    }
    if (!status.ok())
        out = DocumentText();
    return status;
}

Status ReadDocumentBytes(const std::string& bytes, DocumentKind kind, DocumentText& out,
                         const DocumentLimits& limits) {
    PrepareLibraries();
    out = DocumentText();
    ReaderMemory::Share memory(ReaderMemory::Process(), limits.cancel);
    ZipMembers zip(limits.maxInflatedBytes, limits.cancel);
    Status status = zip.OpenBytes(bytes);
    if (status.ok())
        status = ZippedReader(zip, out, limits, memory).Read(kind);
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
        return Status::OutOfMemory();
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
