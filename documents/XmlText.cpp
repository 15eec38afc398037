#include "documents/XmlText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <cstring>
#include <limits>
#include <memory>

namespace trovella {

namespace {

// No entity is substituted (XML_PARSE_NOENT is not given), no DTD or anything else is
// loaded from outside, and libxml2's own limits on depth and text size stay in force.
constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
constexpr int kHtmlOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

// libxml2's messages on this thread, for one parse: none reaches standard error (they quote
// the document's bytes), and whether the parser ran out of memory is remembered, so that a
// failure for lack of memory is never taken for a damaged document.
class LibxmlErrors {
public:
    LibxmlErrors()
        : structured_(xmlStructuredError), structuredContext_(xmlStructuredErrorContext),
          generic_(xmlGenericError), genericContext_(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(this, &LibxmlErrors::Structured);
        xmlSetGenericErrorFunc(this, &LibxmlErrors::Generic);
    }
    ~LibxmlErrors() {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }
    LibxmlErrors(const LibxmlErrors&) = delete;
    LibxmlErrors& operator=(const LibxmlErrors&) = delete;

    // What a failed parse means: damage only when libxml2 named one and memory did not
    // run out (a parser that cannot allocate fails, and may say nothing else).
    Status Failure() const {
        return damage_ && !outOfMemory_ ? Status::InvalidInput("damaged XML")
                                        : Status::OutOfMemory();
    }
    bool OutOfMemory() const { return outOfMemory_; }

private:
    static void Structured(void* self, xmlErrorPtr error) {
        auto* errors = static_cast<LibxmlErrors*>(self);
        if (!error)
            return;
        if (error->code == XML_ERR_NO_MEMORY)
            errors->outOfMemory_ = true;
        else if (error->level >= XML_ERR_ERROR)
            errors->damage_ = true;
    }
    static void Generic(void*, const char*, ...) {}

    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    bool outOfMemory_ = false;
    bool damage_ = false;
};

// Whitespace with a line break in it, between elements: the layout of the file, not text.
bool IsIndentation(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos &&
           text.find_first_of("\r\n") != std::string_view::npos;
}

// The text of a part as the events of its parse come (elements opening and closing, the
// pieces of its text nodes), laid out as the reader sees it: XmlText.h.
class TextBuilder {
public:
    // cdataLineEnds: CDATA sections come with their line ends as the file has them (libxml2
    // reading a stream passes them on raw), to be made "\n" as XML makes every line end.
    TextBuilder(const XmlTextRules& rules, XmlTextSink& sink, bool cdataLineEnds = false)
        : rules_(rules), sink_(sink), cdataLineEnds_(cdataLineEnds) {}

    bool Stopped() const { return stopped_; }

    void Start(std::string_view name) {
        Flush();
        ++depth_;
        if (ignoredFrom_ > 0)
            return;
        // A skipped element, a break or a space: its content is not the reader's text.
        if (rules_.skipped.count(name)) {
            ignoredFrom_ = depth_;
        } else if (rules_.breaks.count(name)) {
            Emit("\n");
            ignoredFrom_ = depth_;
        } else if (rules_.spaces.count(name)) {
            Emit(" ");
            ignoredFrom_ = depth_;
        } else if (rules_.textOnlyIn.count(name)) {
            ++inside_;
        }
    }

    void End(std::string_view name) {
        Flush();
        if (ignoredFrom_ > 0) {
            if (depth_ == ignoredFrom_)
                ignoredFrom_ = 0;
        } else {
            if (rules_.textOnlyIn.count(name))
                --inside_;
            if (rules_.blocks.count(name))
                EndLine();
        }
        --depth_;
    }

    // A piece of a text node (or of a CDATA section): the pieces of one node come one
    // after the other, with no other event between them.
    void Text(const char* chars, std::size_t length, bool cdata) {
        if (depth_ == 0 || ignoredFrom_ > 0 || !(rules_.textOnlyIn.empty() || inside_ > 0))
            return;
        if (cdata != pendingCdata_)
            Flush();
        pendingCdata_ = cdata;
        std::string_view piece(chars, length);
        if (cdata && cdataLineEnds_) {
            normalized_.clear();
            for (const char c : piece) {
                if (c == '\n' && afterCr_) {
                    afterCr_ = false;
                    continue;
                }
                afterCr_ = c == '\r';
                normalized_ += afterCr_ ? '\n' : c;
            }
            piece = normalized_;
        }
        if (nodeIsText_) {
            EmitText(piece);
            return;
        }
        // Whitespace with a line break in it, between elements, is the layout of the
        // file, not text: a node is held back while it holds only whitespace.
        pending_.append(piece);
        if (piece.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            nodeIsText_ = true;
            EmitText(pending_);
            pending_.clear();
        }
    }

    // Anything else between nodes (a comment, a processing instruction, an entity
    // reference, which is never expanded): it ends the text node before it.
    void Boundary() { Flush(); }

    void Finish() {
        Flush();
        EndLine();
    }

private:
    void Flush() {
        if (!IsIndentation(pending_))
            EmitText(pending_);
        pending_.clear();
        nodeIsText_ = false;
        afterCr_ = false;
    }

    // A line break inside a text is a space, as a reader (or a browser) sees it; lines end
    // at the elements.
    void EmitText(std::string_view text) {
        mapped_.assign(text);
        for (char& c : mapped_)
            if (c == '\n' || c == '\r' || c == '\t')
                c = ' ';
        Emit(mapped_);
    }

    void Emit(std::string_view text) {
        if (stopped_ || text.empty())
            return;
        last_ = text.back();
        if (!sink_.Take(text))
            stopped_ = true;
    }

    void EndLine() {
        if (last_ != 0 && last_ != '\n')
            Emit("\n");
    }

    const XmlTextRules& rules_;
    XmlTextSink& sink_;
    int depth_ = 0;       // the elements open
    int ignoredFrom_ = 0; // the depth of the element whose content is left out; 0: none
    int inside_ = 0;      // the elements open whose text is taken (textOnlyIn)
    std::string pending_; // the text node so far, while it holds only whitespace
    bool pendingCdata_ = false;
    bool nodeIsText_ = false; // the text node under way holds more than whitespace
    std::string mapped_;
    const bool cdataLineEnds_;
    std::string normalized_;
    bool afterCr_ = false; // the last piece of a CDATA section ended with a CR
    char last_ = 0;        // the last character given to the sink
    bool stopped_ = false;
};

std::string_view NameOf(const xmlChar* name) {
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

// The local name, as the parser keeps it (with its prefix when that names no namespace).
std::string_view LocalName(const xmlNode* node) {
    return node ? NameOf(node->name) : std::string_view();
}

struct ReaderFree {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderFree>;

// Steps through a part's nodes, giving each to visit (the reader, its node type); stops
// when visit returns false. 1: the part was read to its end or visit stopped, else the
// reader's failure.
template <class Visit> int Walk(xmlTextReader* reader, Visit visit) {
    int read = 0;
    while ((read = xmlTextReaderRead(reader)) == 1)
        if (!visit(reader, xmlTextReaderNodeType(reader)))
            return 1;
    return read == 0 ? 1 : read;
}

// Gives builder the events of the node the reader stands on.
void Feed(xmlTextReader* reader, int type, TextBuilder& builder) {
    switch (type) {
    case XML_READER_TYPE_ELEMENT: {
        const std::string_view name = LocalName(xmlTextReaderCurrentNode(reader));
        builder.Start(name);
        if (xmlTextReaderIsEmptyElement(reader) == 1)
            builder.End(name);
        break;
    }
    case XML_READER_TYPE_END_ELEMENT:
        builder.End(LocalName(xmlTextReaderCurrentNode(reader)));
        break;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: {
        // The reader hands on a text node only once it is whole; a long CDATA section
        // comes in pieces, one after the other, which make one node as a whole parse has.
        const std::string_view text = NameOf(xmlTextReaderConstValue(reader));
        builder.Text(text.data(), text.size(), type == XML_READER_TYPE_CDATA);
        break;
    }
    default:
        // Entity references, comments, processing instructions, DTDs: not text the
        // reader sees (and an entity is never expanded).
        builder.Boundary();
        break;
    }
}

int ReadInput(void* context, char* buffer, int size) {
    return static_cast<XmlInput*>(context)->Read(buffer, size);
}

Reader ReaderOf(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    return Reader(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                     kXmlOptions));
}

// An HTML element's name as libxml2's tree keeps it: a prefix ("w:" in "w:p") is dropped.
std::string_view HtmlLocalName(const xmlChar* name) {
    const std::string_view full = NameOf(name);
    const std::size_t colon = full.find(':');
    return colon != std::string_view::npos && colon > 0 && colon + 1 < full.size()
               ? full.substr(colon + 1)
               : full;
}

// The HTML parser's events for a builder. Text before the first element or after the
// last has no element to hold it and is dropped, as libxml2's own tree builder does.
void HtmlStart(void* builder, const xmlChar* name, const xmlChar**) {
    static_cast<TextBuilder*>(builder)->Start(HtmlLocalName(name));
}
void HtmlEnd(void* builder, const xmlChar* name) {
    static_cast<TextBuilder*>(builder)->End(HtmlLocalName(name));
}
void HtmlText(void* builder, const xmlChar* chars, int length) {
    static_cast<TextBuilder*>(builder)->Text(reinterpret_cast<const char*>(chars),
                                             static_cast<std::size_t>(length), false);
}
void HtmlCdata(void* builder, const xmlChar* chars, int length) {
    static_cast<TextBuilder*>(builder)->Text(reinterpret_cast<const char*>(chars),
                                             static_cast<std::size_t>(length), true);
}
// With blanks kept (the default), the parser gives every text as characters; what it
// calls ignorable whitespace the tree builder drops too.
void HtmlIgnorable(void*, const xmlChar*, int) {}
void HtmlComment(void* builder, const xmlChar*) {
    static_cast<TextBuilder*>(builder)->Boundary();
}
void HtmlInstruction(void* builder, const xmlChar*, const xmlChar*) {
    static_cast<TextBuilder*>(builder)->Boundary();
}
void HtmlReference(void* builder, const xmlChar*) {
    static_cast<TextBuilder*>(builder)->Boundary();
}

// Collapses spaces as they come, and keeps no more than a line of engine text can use: a
// line holds 64 KiB, which no more than three bytes of UTF-8 per byte of engine text fill.
class CollapsedText {
public:
    static constexpr std::size_t kEnough = 256 * 1024;

    bool Full() const { return out_.size() >= kEnough; }
    void Add(std::string_view s) {
        for (const char c : s) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                space_ = !out_.empty();
                continue;
            }
            if (space_)
                out_ += ' ';
            space_ = false;
            out_ += c;
        }
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
    bool space_ = false;
};

std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

} // namespace

Status AppendXmlText(XmlInput& input, const XmlTextRules& rules, XmlTextSink& sink) {
    LibxmlErrors errors;
    const Reader reader(xmlReaderForIO(ReadInput, nullptr, &input, nullptr, nullptr, kXmlOptions));
    if (!reader)
        return errors.Failure();
    TextBuilder builder(rules, sink, true);
    const int read = Walk(reader.get(), [&](xmlTextReader* r, int type) {
        Feed(r, type, builder);
        return !builder.Stopped();
    });
    if (builder.Stopped())
        return Status::Ok();
    if (read != 1)
        return errors.Failure();
    builder.Finish();
    return Status::Ok();
}

Status AppendHtmlText(std::string_view bytes, const XmlTextRules& rules, XmlTextSink& sink) {
    // A page that declares entities and still is no XML (libxml2 refuses an entity bomb)
    // is damaged: read as HTML, its declarations would become text.
    if (bytes.empty() || bytes.find("<!ENTITY") != std::string_view::npos ||
        bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Status::InvalidInput("damaged XML");
    LibxmlErrors errors;
    // Set up as htmlReadMemory does, with the builder's events in place of libxml2's tree.
    xmlParserCtxtPtr context =
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!context)
        return Status::OutOfMemory();
    htmlSAXHandler events;
    std::memset(&events, 0, sizeof events);
    events.startElement = HtmlStart;
    events.endElement = HtmlEnd;
    events.characters = HtmlText;
    events.cdataBlock = HtmlCdata;
    events.ignorableWhitespace = HtmlIgnorable;
    events.comment = HtmlComment;
    events.processingInstruction = HtmlInstruction;
    events.reference = HtmlReference;
    events.initialized = 1;
    std::memcpy(context->sax, &events, sizeof(xmlSAXHandlerV1));
    TextBuilder builder(rules, sink);
    context->userData = &builder;
    htmlCtxtUseOptions(context, kHtmlOptions);
    context->html = 1;
    // UTF-8 unless a byte order mark says UTF-16.
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (!utf16) {
        if (xmlCharEncodingHandlerPtr utf8 = xmlFindCharEncodingHandler("UTF-8")) {
            xmlSwitchToEncoding(context, utf8);
            if (context->input->encoding)
                xmlFree(const_cast<xmlChar*>(context->input->encoding));
            context->input->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
        }
    }
    htmlParseDocument(context);
    htmlFreeParserCtxt(context);
    if (errors.OutOfMemory())
        return Status::OutOfMemory();
    if (!builder.Stopped())
        builder.Finish();
    return Status::Ok();
}

std::string XmlElementText(std::string_view bytes, std::string_view ns, std::string_view name) {
    LibxmlErrors errors;
    const Reader reader = ReaderOf(bytes);
    if (!reader)
        return "";
    CollapsedText text;
    int inside = 0; // the depth within the element found; 0: not in it
    bool found = false;
    // The whole part is read: an element's text is taken only from a part that parses.
    const int read = Walk(reader.get(), [&](xmlTextReader* r, int type) {
        if (found && inside == 0)
            return true;
        xmlNode* node = xmlTextReaderCurrentNode(r);
        const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
        if (!found) {
            if (type == XML_READER_TYPE_ELEMENT && LocalName(node) == name &&
                (ns.empty() || (node->ns && node->ns->href && NameOf(node->ns->href) == ns))) {
                found = true;
                inside = empty ? 0 : 1;
            }
        } else if (type == XML_READER_TYPE_ELEMENT) {
            inside += empty ? 0 : 1;
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            --inside;
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                    type == XML_READER_TYPE_WHITESPACE ||
                    type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) &&
                   !text.Full()) {
            const std::string_view value = NameOf(xmlTextReaderConstValue(r));
            if (!IsIndentation(value))
                text.Add(value);
        }
        return true;
    });
    return read == 1 ? text.Take() : "";
}

std::vector<XmlElement> XmlElements(std::string_view bytes, std::string_view name) {
    LibxmlErrors errors;
    std::vector<XmlElement> out;
    const Reader reader = ReaderOf(bytes);
    if (!reader)
        return out;
    const int read = Walk(reader.get(), [&](xmlTextReader* r, int type) {
        xmlNode* node = xmlTextReaderCurrentNode(r);
        if (type == XML_READER_TYPE_ELEMENT && LocalName(node) == name)
            out.push_back({Attribute(node, "id"), Attribute(node, "href"), Attribute(node, "idref"),
                           Attribute(node, "full-path")});
        return true;
    });
    if (read != 1)
        out.clear();
    return out;
}

} // namespace trovella
