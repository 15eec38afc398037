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

std::string TransformExtractForHtml(std::string_view extract) {
    // The characters the page shows: named references the chain below would show as
    // codes are decoded (numeric ones it passes to the browser); what 1252 cannot hold
    // becomes a numeric reference.
    std::string x = DecodeForDisplay(extract, Unshowable::AsReference, References::NamedOnly);
    ReplaceAll(x, "&quot;", "\"");
    EncodeHtmlEntities(x);
    ReplaceAll(x, "&amp;#", "&#");
    ReplaceAll(x, "&#151;", "&#8212;");
    ReplaceAll(x, "&#160;", "&nbsp;");
    ReplaceAll(x, "\"", "&quot;");
    ReplaceAll(x, "&amp;gt;", "&gt;");
    // The scanner blanks markup, so its "<b>" and "</b>" are the only tags an extract
    // holds; should anything else ever come through, it is shown, not obeyed.
    if (x.find_first_of("<>") == std::string::npos)
        return x;
    std::string out;
    out.reserve(x.size() + 16);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] == '<' || x[i] == '>') {
            const std::string_view at = std::string_view(x).substr(i);
            if (at.starts_with("<b>") || at.starts_with("</b>")) {
                const std::size_t n = at[1] == '/' ? 4 : 3;
                out.append(at.substr(0, n));
                i += n - 1;
                continue;
            }
            out += x[i] == '<' ? "&lt;" : "&gt;";
        } else {
            out += x[i];
        }
    }
    return out;
}

} // namespace trovella
