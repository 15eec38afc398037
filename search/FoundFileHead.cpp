#include "search/FoundFileHead.h"

#include "base/Strings.h"
#include "documents/DocumentCache.h"
#include "text/DisplayEntities.h"
#include "text/HtmlHead.h"

#include <cctype>
#include <string_view>

namespace trovella {

namespace {

bool ReadDocumentHead(const std::string& path, DocumentText& text) {
    const DocumentKind kind = DocumentKindOf(path);
    return kind != DocumentKind::None && DocumentCache::User().Get(path, kind, text).ok();
}

// The length of the reference ("&#937;", "&amp;") that begins at text[at], or 0 when
// none does: an "&" of the text itself is a character like any other.
std::size_t ReferenceLength(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    } else {
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
            ++i;
    }
    return i > at + 1 && text[i - 1] != '#' && i < text.size() && text[i] == ';' ? i + 1 - at : 0;
}

// At most n characters of text, never ending inside a reference.
std::string CutWhole(std::string text, std::size_t n) {
    if (text.size() <= n)
        return text;
    const std::size_t amp = text.rfind('&', n);
    if (amp != std::string::npos && amp < n && amp + ReferenceLength(text, amp) > n)
        n = amp;
    text.resize(n);
    return text;
}

} // namespace

std::string FoundFileTitle(const std::string& path, std::string& firstText, std::size_t n) {
    DocumentText document;
    if (!ReadDocumentHead(path, document))
        return GetHtmlTitle(path, firstText, n);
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

std::string FoundFileDescription(const std::string& path, std::size_t limit) {
    DocumentText document;
    if (!ReadDocumentHead(path, document))
        return GetMetaContent(path, "description", limit);
    return CutWhole(std::move(document.description), limit);
}

} // namespace trovella
