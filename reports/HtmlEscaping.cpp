#include "reports/HtmlEscaping.h"

#include "base/Codec1252.h"
#include "base/Strings.h"
#include "text/DisplayEntities.h"
#include "text/Entities.h"

namespace trovella {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void AppendEscaped(std::string& out, char c) {
    switch (c) {
    case '&':
        out += "&amp;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    case '"':
        out += "&quot;";
        break;
    case '\'':
        out += "&#39;";
        break;
    default:
        out += c;
    }
}

} // namespace

void EncodeHtmlEntities(std::string& s) {
    // The entity table's encoding direction is exactly this: Latin-1 letters, "&" and
    // the em dash, nothing else.
    EncodeEntities(s);
}

std::string EscapeQuotes(std::string_view s) {
    return QuoteToEntity(s);
}

std::string EscapeHtmlText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char c : s)
        AppendEscaped(out, c);
    return out;
}

std::string EscapeShownText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t n = 0;
        if (s[i] == '&' && CharacterBeyond1252(s.substr(i), n) != 0) {
            out.append(s.substr(i, n));
            i += n - 1;
            continue;
        }
        AppendEscaped(out, s[i]);
    }
    return out;
}

std::string EscapeHtmlSourceText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (std::size_t n = ReferenceLength(s.substr(i)); n > 0) {
                out.append(s.substr(i, n));
                i += n - 1;
                continue;
            }
        }
        AppendEscaped(out, s[i]);
    }
    return out;
}

std::string FileUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    std::string_view rest = path;
    const bool drivePath =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drivePath) {
        url += '/';
        url.append(path.substr(0, 2));
        rest.remove_prefix(2);
    }
    for (char c : rest) {
        if (drivePath && c == '\\')
            c = '/';
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            url += '%';
            url += kHex[b >> 4];
            url += kHex[b & 15];
        }
    }
    return url;
}

namespace {

// One stretch of an extract between the scanner's highlights, as the page shows it.
void AppendExtractText(std::string_view text, std::string& out) {
    // The characters the page shows: named references the chain below would show as
    // codes are decoded (numeric ones it passes to the browser); what 1252 cannot hold
    // becomes a numeric reference.
    std::string x = DecodeForDisplay(text, Unshowable::AsReference, References::NamedOnly);
    ReplaceAll(x, "&quot;", "\"");
    EncodeHtmlEntities(x);
    ReplaceAll(x, "&amp;#", "&#");
    ReplaceAll(x, "&#151;", "&#8212;");
    ReplaceAll(x, "&#160;", "&nbsp;");
    ReplaceAll(x, "\"", "&quot;");
    ReplaceAll(x, "&amp;gt;", "&gt;");
    // Whatever tag the text holds once decoded (a document's "&lt;b&gt;" as much as
    // anything else) is shown, not obeyed.
    for (const char c : x) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

} // namespace

std::string TransformExtractForHtml(std::string_view extract) {
    // The scanner blanks markup, so a "<b>" or "</b>" as it stands in the extract is its
    // highlight. They are taken apart before the text is decoded: a reference that
    // decodes to the same tag is the text's own.
    std::string out;
    out.reserve(extract.size() + 16);
    std::size_t from = 0;
    for (std::size_t at = extract.find('<'); at != std::string_view::npos;
         at = extract.find('<', at + 1)) {
        const std::string_view rest = extract.substr(at);
        const std::size_t n = rest.starts_with("<b>") ? 3 : rest.starts_with("</b>") ? 4 : 0;
        if (n == 0)
            continue;
        AppendExtractText(extract.substr(from, at - from), out);
        out.append(rest.substr(0, n));
        from = at + n;
        at += n - 1;
    }
    AppendExtractText(extract.substr(from), out);
    return out;
}

} // namespace trovella
