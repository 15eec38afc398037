/*
 * Converts between Windows-1252 bytes and UTF-8, and handles the "&#N;" references that carry
 * characters beyond 1252 in shown text. Decoding maps each byte to a code point through kHigh for
 * 0x80..0x9F and unchanged otherwise, then AppendUtf8 encodes it; encoding goes back through
 * ByteFor, which searches the same table. Every conversion first copies whole ASCII runs found by
 * AsciiRun. The counting, prefix and cut functions all rest on CharacterBeyond1252; those that
 * look backwards use LastAmpersandNear, which never looks further back than the longest reference.
 */
#include "base/Codec1252.h"

#include <algorithm>

namespace trovella {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks one to four bytes by the range of cp. For example, 0xE9 takes the two-byte branch: 0xC0 |
// 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// How many bytes from `from` on are ASCII other than stop: text that every conversion
// here copies as it is, in one piece.
std::size_t AsciiRun(std::string_view text, std::size_t from, char stop) {
    std::size_t end = from;
    // With stop set to '\0', a NUL byte also ends the run, so it takes the per-byte path.
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80 && text[end] != stop)
        ++end;
    return end - from;
}

char ByteFor(char32_t cp) {
    // Code points below 0x80 and 0xA0..0xFF are their own byte. Any other code point, C1 controls
    // included, maps back only when kHigh holds it.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

char32_t CodePointOf1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

bool ByteOf1252(char32_t cp, char& byte) {
    byte = ByteFor(cp);
    // '?' is also the failure value, so a '?' result counts as a success only when cp itself was
    // '?'.
    return byte != '?' || cp == '?';
}

std::string Utf8From1252(const std::string& text) {
    std::string out;
    // The extra eighth is headroom for bytes that grow to two or three bytes in UTF-8.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t run = AsciiRun(text, i, '\0'); run > 0) {
            out.append(text, i, run);
            // The loop's ++i adds the last byte of the run.
            i += run - 1;
            continue;
        }
        AppendUtf8(out, CodePointOf1252(static_cast<unsigned char>(text[i])));
    }
    return out;
}

char32_t CharacterBeyond1252(std::string_view text, std::size_t& length) {
    length = 0;
    // "&#N;" needs at least four bytes: '&', '#', one digit and ';'.
    if (text.size() < 4 || text[0] != '&' || text[1] != '#')
        return 0;
    char32_t cp = 0;
    std::size_t i = 2;
    // At most eight digits are read (i stops at 10), so cp stays below 10^8 and cannot overflow. A
    // ninth digit then stands where ';' must be, and the text is rejected.
    for (; i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9'; ++i)
        cp = cp * 10 + static_cast<char32_t>(text[i] - '0');
    // Rejects a reference with no digits or no ';' right after them. Values up to 255 are ordinary
    // 1252 bytes. Values beyond Unicode and surrogates are rejected too. For example, "&#8364;"
    // gives cp 8364 and length 7.
    if (i == 2 || i >= text.size() || text[i] != ';' || cp <= 255 || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    length = i + 1;
    return cp;
}

std::size_t ShownCharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        std::size_t length = 0;
        if (CharacterBeyond1252(text.substr(i), length) != 0) {
            // A reference of length L counts as one character, so L - 1 bytes are taken off.
            // Skipping it resumes the search after its ';'. For example, "a&#8364;b" has 9 bytes,
            // 6 are taken off, and the result is 3.
            count += length - 1;
            i += length - 1;
        }
    }
    return text.size() - count;
}

std::size_t ShownPrefixLength(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; count < n && i < text.size(); ++count) {
        std::size_t length = 0;
        // For example, with n = 2 on "a&#8364;b", i goes 0 → 1 → 8.
        if (text[i] == '&' && CharacterBeyond1252(text.substr(i), length) != 0)
            i += length;
        else
            ++i;
    }
    return i;
}

namespace {

// Where the last "&" of text[at - kMaxReferenceBeyond1252, at) is; npos when none.
std::size_t LastAmpersandNear(std::string_view text, std::size_t at) {
    // A longer look back cannot help, since no accepted reference is longer than
    // kMaxReferenceBeyond1252.
    const std::size_t from = at >= kMaxReferenceBeyond1252 ? at - kMaxReferenceBeyond1252 : 0;
    for (std::size_t i = at; i > from;)
        if (text[--i] == '&')
            return i;
    return std::string_view::npos;
}

} // namespace

std::size_t CutBeforeShownReference(std::string_view text, std::size_t at) {
    // A cut at 0, or at or past the end, splits nothing. A cut past the end is clamped to the
    // size.
    if (at == 0 || at >= text.size())
        return std::min(at, text.size());
    // A reference holds no "&" of its own: only the last one before the cut can span it.
    const std::size_t amp = LastAmpersandNear(text, at);
    std::size_t length = 0;
    // The cut splits the reference only when it ends after at. For example, in "a&#8364;b" with at
    // = 4, amp = 1 and 1 + 7 > 4, so the result is 1.
    if (amp != std::string_view::npos && CharacterBeyond1252(text.substr(amp), length) != 0 &&
        amp + length > at)
        return amp;
    return at;
}

std::size_t ShownReferenceBefore(std::string_view text, std::size_t end) {
    // A reference always ends in ';'. Checking that byte first skips the backward search for most
    // positions.
    if (end == 0 || end > text.size() || text[end - 1] != ';')
        return 0;
    const std::size_t amp = LastAmpersandNear(text, end);
    std::size_t length = 0;
    // The reference found must end exactly at end, not merely contain it.
    if (amp == std::string_view::npos || CharacterBeyond1252(text.substr(amp), length) == 0 ||
        amp + length != end)
        return 0;
    return length;
}

std::string Utf8FromShownText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size();) {
        // Stopping runs at '&' lets a possible reference start be examined. A NUL byte is copied
        // inside the run here.
        if (const std::size_t run = AsciiRun(text, i, '&'); run > 0) {
            out.append(text.substr(i, run));
            i += run;
            continue;
        }
        std::size_t length = 0;
        if (text[i] == '&') {
            if (const char32_t cp = CharacterBeyond1252(text.substr(i), length); cp != 0) {
                AppendUtf8(out, cp);
                i += length;
                continue;
            }
        }
        // A '&' that starts no valid reference falls through here and is copied as itself.
        AppendUtf8(out, CodePointOf1252(static_cast<unsigned char>(text[i])));
        ++i;
    }
    return out;
}

std::string Utf8To1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        if (const std::size_t run = AsciiRun(utf8, i, '\0'); run > 0) {
            out.append(utf8, i, run);
            i += run;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4.
        // A continuation byte or 0xF8 and above gives 0. Only a NUL reaches this point as ASCII,
        // because AsciiRun stops at it.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte, or a sequence cut off by the end, becomes one '?'. Only one byte is
        // consumed, so the bytes after it are read again as new sequences.
        if (len == 0 || i + len > n) {
            out += '?';
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            // Each continuation byte must be 10xxxxxx; otherwise the lead byte alone becomes '?'.
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += ByteFor(cp);
        i += len;
    }
    return out;
}

} // namespace trovella
