/*
 * Prepares names and engine texts for trvl's output streams. ShownText turns Windows-1252 engine
 * text into UTF-8 and replaces each CR LF with LF. When the output is a terminal, every piece goes
 * through AppendEscaped, which writes control bytes and bytes that are not UTF-8 in a visible
 * form. Utf8Length decides which high bytes form a well-formed sequence and so may pass unchanged.
 * IsTerminal and TerminalColumns query a stream, and CutToColumns trims UTF-8 text to a width.
 */
#include "cli/TerminalText.h"

#include "base/Codec1252.h"

#if defined(_WIN32)
#include <io.h>
// These map the POSIX names onto the Windows runtime's own, so IsTerminal is the same code on both
// platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace trovella {

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    // Writes exactly two lowercase hex digits of the low byte. For example, ESC (0x1B) with prefix
    // "\\x" gives "\x1b".
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

// Returns 0 past the end of the string. Lookahead then never reads out of range, and since 0 is
// not a continuation byte, a sequence cut off by the end gets length 0.
unsigned char At(std::string_view s, std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const unsigned char c = At(s, i), c1 = At(s, i + 1);
    if (c >= 0xC2 && c <= 0xDF)
        return IsContinuation(c1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be A0 to BF, which rejects overlong forms. After ED it
        // must be 80 to 9F, which rejects surrogates: ED A0 80 gives 0.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return c1 >= low && c1 <= high && IsContinuation(At(s, i + 2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After F0 the second byte must be at least 90, which rejects overlong forms. After F4 it
        // must be at most 8F, so code points above U+10FFFF give 0.
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return c1 >= low && c1 <= high && IsContinuation(At(s, i + 2)) &&
                       IsContinuation(At(s, i + 3))
                   ? 4
                   : 0;
    }
    return 0;
}

namespace {

void AppendEscaped(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\t' || c == '\n' || c == '\r') {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            AppendHex(out, "\\x", c);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t len = Utf8Length(s, i); len == 0) {
            AppendHex(out, "\\x", c);
            ++i;
        } else if (c == 0xC2 && At(s, i + 1) < 0xA0) { // U+0080 to U+009F
            AppendHex(out, "\\u00", At(s, i + 1));
            i += len;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
}

} // namespace

std::string ShownText(std::string_view text, TextEncoding encoding, bool terminal) {
    if (encoding == TextEncoding::Native) {
        if (!terminal)
            return std::string(text);
        std::string out;
        out.reserve(text.size());
        AppendEscaped(out, text);
        return out;
    }
    // Line by line: only CR LF breaks the text; a lone CR or LF is part of a line.
    const std::string utf8 = Utf8FromShownText(text);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t start = 0;;) {
        // Each CR LF becomes one LF: "a\r\nb" gives "a\nb". The escaping works per line, so the LF
        // added here is never escaped. A lone LF inside a line shows as "\n" on a terminal.
        const std::size_t end = utf8.find("\r\n", start);
        const std::string_view line =
            std::string_view(utf8).substr(start, end == std::string::npos ? end : end - start);
        if (terminal)
            AppendEscaped(out, line);
        else
            out += line;
        if (end == std::string::npos)
            return out;
        out += '\n';
        start = end + 2;
    }
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

int TerminalColumns(std::FILE* stream) {
#if defined(_WIN32)
    (void)stream;
    return 0;
#else
    struct winsize size {};
    // Any ioctl failure, such as a stream that is not a terminal, gives 0 columns.
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
#endif
}

void CutToColumns(std::string& text, std::size_t columns) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > columns) {
            text.resize(i);
            return;
        }
    }
}

} // namespace trovella
