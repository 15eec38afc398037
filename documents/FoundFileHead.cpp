#include "documents/FoundFileHead.h"

#include "base/Codec1252.h"
#include "base/Strings.h"
#include "documents/DocumentCache.h"
#include "text/DisplayEntities.h"
#include "text/HtmlHead.h"

#include <string_view>

namespace trovella {

namespace {

// How a found file's head is read: as a document (ok, or not with why), or as a file.
enum class HeadSource { Document, Unreadable, File };

HeadSource ReadDocumentHead(const std::string& path, DocumentText& text, std::string& why) {
    const DocumentKind kind = DocumentKindOf(path);
    if (kind == DocumentKind::None)
        return HeadSource::File;
    const Status status = DocumentCache::User().Get(path, kind, text);
    if (status.ok())
        return HeadSource::Document;
    why = status.message();
    // A text file that only bears a document's name is shown as the file it is.
    return LooksLikeDocument(path, kind) ? HeadSource::Unreadable : HeadSource::File;
}

// At most n characters of text (a reference to a character beyond Windows-1252 is one),
// never ending inside a reference.
std::string CutWhole(std::string text, std::size_t n) {
    text.resize(CutBeforeSplitReference(text, ShownPrefixLength(text, n)));
    return text;
}

} // namespace

namespace {

// The title of a document read, or "Not HTML file" with firstText the first line of its
// text that holds any.
std::string DocumentTitle(const DocumentText& document, std::string& firstText, std::size_t n) {
    firstText.clear();
    if (!document.title.empty())
        return document.title;
    // The first line with text; the text shows "&", "<" and ">" as they are written.
    std::string_view rest = document.text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find("\r\n"), rest.size());
        const std::string_view line = TrimSpaces(rest.substr(0, end));
        if (!line.empty()) {
            firstText = CutWhole(DecodeForDisplay(std::string(line), Unshowable::AsReference), n);
            break;
        }
        rest.remove_prefix(std::min(end + 2, rest.size()));
    }
    return "Not HTML file";
}

} // namespace

std::string FoundFileTitle(const std::string& path, std::string& firstText, std::size_t n) {
    DocumentText document;
    std::string why;
    const HeadSource source = ReadDocumentHead(path, document, why);
    if (source == HeadSource::File)
        return GetHtmlTitle(path, firstText, n);
    firstText.clear();
    if (source == HeadSource::Unreadable)
        return "Error: " + why; // as a file that cannot be read
    return DocumentTitle(document, firstText, n);
}

std::string FoundFileDescription(const std::string& path, std::size_t limit) {
    DocumentText document;
    std::string why;
    const HeadSource source = ReadDocumentHead(path, document, why);
    if (source == HeadSource::File)
        return GetMetaContent(path, "description", limit);
    if (source == HeadSource::Unreadable)
        return "";
    return CutWhole(std::move(document.description), limit);
}

FoundHead FoundHeadOf(const DocumentText& document) {
    FoundHead head;
    head.title = DocumentTitle(document, head.firstText, kOpeningTextLength);
    head.description = CutWhole(document.description, kDescriptionLimit);
    return head;
}

FoundHead ReadFoundHead(const std::string& path) {
    // A document is fetched once for both.
    DocumentText document;
    std::string why;
    FoundHead head;
    switch (ReadDocumentHead(path, document, why)) {
    case HeadSource::Document:
        return FoundHeadOf(document);
    case HeadSource::Unreadable:
        head.title = "Error: " + why;
        return head;
    case HeadSource::File:
        break;
    }
    head.title = GetHtmlTitle(path, head.firstText, kOpeningTextLength);
    head.description = GetMetaContent(path, "description", kDescriptionLimit);
    return head;
}

bool HeadWasRead(const FoundHead& head) {
    const auto failed = [](const std::string& text) {
        return text == "File not found" || text.rfind("Error: ", 0) == 0;
    };
    return !failed(head.title) && !failed(head.description);
}

} // namespace trovella
