#include "text/DisplayEntities.h"

#include "base/Codec1252.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace trovella {

namespace {

struct NamedReference {
    std::string_view name;
    std::uint32_t value;
};

// libxml2's named references of HTML, sorted by name (made by the build).
constexpr NamedReference kNamedReferences[] = {
#include "text/HtmlEntities.inc"
};

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code point of the reference at the start of s and its length; 0 when s starts with
// no reference, with one of an unknown name, or with a number no character has.
std::size_t ParseReference(std::string_view s, bool numeric, char32_t& cp) {
    const std::size_t n = ReferenceLength(s);
    if (n == 0)
        return 0;
    if (s[1] == '#') {
        const bool hex = s[2] == 'x' || s[2] == 'X';
        const std::string_view digits = s.substr(hex ? 3 : 2, n - (hex ? 4 : 3));
        if (!numeric || digits.size() > 8)
            return 0;
        std::uint32_t value = 0;
        for (const char c : digits)
            value = value * (hex ? 16 : 10) +
                    static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        if (value == 0 || value > 0x10FFFF)
            return 0;
        cp = value;
        return n;
    }
    const std::string_view name = s.substr(1, n - 2);
    const auto* end = std::end(kNamedReferences);
    const auto* found = std::lower_bound(
        std::begin(kNamedReferences), end, name,
        [](const NamedReference& r, std::string_view key) { return r.name < key; });
    if (found == end || found->name != name)
        return 0;
    cp = found->value;
    return n;
}

} // namespace

std::size_t ReferenceLength(std::string_view s) {
    if (s.size() < 3 || s[0] != '&')
        return 0;
    std::size_t i = 1;
    bool (*isDigit)(char) = IsAsciiAlnum;
    if (s[1] == '#') {
        const bool hex = s[2] == 'x' || s[2] == 'X';
        i = hex ? 3 : 2;
        isDigit = hex ? IsHexDigit : [](char c) { return c >= '0' && c <= '9'; };
    }
    const std::size_t first = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i > first && i < s.size() && s[i] == ';' ? i + 1 : 0;
}

std::string DecodeForDisplay(std::string_view s, Unshowable unshowable, References which) {
    const bool numeric = which == References::All;
    if (s.find('&') == std::string_view::npos)
        return std::string(s); // no reference: most titles
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = 0;
        const std::size_t n = s[i] == '&' ? ParseReference(s.substr(i), numeric, cp) : 0;
        if (n == 0) {
            out += s[i];
            continue;
        }
        i += n - 1;
        char byte = 0;
        if (cp >= 0x80 && cp <= 0x9F)
            out += static_cast<char>(cp); // the browsers' reading of these numbers
        else if (ByteOf1252(cp, byte))
            out += byte;
        else if (unshowable == Unshowable::AsReference)
            out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
        else
            out += '?';
    }
    return out;
}

std::size_t CutBeforeSplitReference(std::string_view s, std::size_t n) {
    if (n >= s.size() || n == 0)
        return std::min(n, s.size());
    // A reference holds no "&" of its own: only the last one before the cut can span it.
    const std::size_t amp = s.rfind('&', n - 1);
    if (amp != std::string_view::npos && amp + ReferenceLength(s.substr(amp)) > n)
        return amp;
    return n;
}

} // namespace trovella
