/*
 * Decodes character references in Windows-1252 text for display. Each "&name;" found in libxml2's
 * HTML entity table, and with References::All also "&#n;" or "&#xh;", becomes its character, and
 * unmatched sequences are copied unchanged. Code points 0x80–0x9F become that byte directly, and
 * others go through ByteOf1252. A code point with no byte becomes a numeric reference or "?", as
 * asked.
 */
#include "textproc/DisplayEntities.h"

#include "textproc/Codec1252.h"

#include <libxml/HTMLparser.h>

namespace trovella {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The code point of the reference at the start of s ("&...;") and its length; 0 when s
// starts with no reference.
std::size_t ParseReference(std::string_view s, bool numeric, char32_t& cp) {
    if (s.size() < 3 || s[0] != '&')
        return 0;
    std::size_t i = 1;
    if (s[1] == '#') {
        if (!numeric)
            return 0;
        const bool hex = s.size() > 2 && (s[2] == 'x' || s[2] == 'X');
        i = hex ? 3 : 2;
        const std::size_t start = i;
        std::uint32_t value = 0;
        // At most eight digits are read, so value stays within 32 bits: eight hex digits reach at
        // most 0xFFFFFFFF.
        for (; i < s.size() && i - start < 8; ++i) {
            const char c = s[i];
            int digit = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        // A numeric reference needs at least one digit, a closing ';' and a value from 1 to
        // 0x10FFFF. For example, "&#65;" gives cp 65 and length 5.
        if (i == start || i >= s.size() || s[i] != ';' || value == 0 || value > 0x10FFFF)
            return 0;
        cp = value;
        return i + 1;
    }
    // Names hold only ASCII letters and digits and are scanned no further than index 40.
    while (i < s.size() && i < 40 && IsAsciiAlnum(s[i]))
        ++i;
    if (i == 1 || i >= s.size() || s[i] != ';')
        return 0;
    const std::string name(s.substr(1, i - 1));
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    if (!entity)
        return 0;
    cp = entity->value;
    return i + 1;
}

} // namespace

std::string DecodeForDisplay(std::string_view s, Unshowable unshowable, References which) {
    const bool numeric = which == References::All;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = 0;
        const std::size_t n = s[i] == '&' ? ParseReference(s.substr(i), numeric, cp) : 0;
        if (n == 0) {
            out += s[i];
            continue;
        }
        // The loop's own increment steps past the reference's last character.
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

} // namespace trovella
