#include "text/FileEncoding.h"

#include "base/Codec1252.h"
#include "base/Letters.h"
#include "base/RegularFile.h"
#include "text/PlainTextMarkup.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace trovella {

namespace {

enum class Utf8Step { Complete, Invalid, Incomplete };

// The length of the run of ASCII bytes at p[0..size).
std::size_t AsciiRun(const unsigned char* p, std::size_t size) {
    std::size_t end = 0;
    while (end + 8 <= size) {
        std::uint64_t eight;
        std::memcpy(&eight, p + end, 8);
        if (eight & 0x8080808080808080ULL)
            break;
        end += 8;
    }
    while (end < size && p[end] < 0x80)
        ++end;
    return end;
}

// Decodes the character at p[0..avail): its code point and length, the length of the
// invalid prefix that is to become one space, or that the available bytes are too few.
Utf8Step DecodeUtf8At(const unsigned char* p, std::size_t avail, char32_t& cp, std::size_t& len) {
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        cp = lead;
        len = 1;
        return Utf8Step::Complete;
    }
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        len = 1;
        return Utf8Step::Invalid;
    }
    for (std::size_t k = 1; k < need; ++k) {
        if (k >= avail) {
            len = k;
            return Utf8Step::Incomplete;
        }
        const unsigned char b = p[k];
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) {
            len = k; // the valid part before the bad byte goes as one
            return Utf8Step::Invalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    len = need;
    return Utf8Step::Complete;
}

// Whether head is valid UTF-8 holding at least one multi-byte character; a character
// cut at the end counts when the head was cut there (full is set).
bool IsMultiByteUtf8(std::string_view head, bool full) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    const std::size_t n = head.size();
    bool multiByte = false;
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            i += AsciiRun(p + i, n - i);
            continue;
        }
        char32_t cp;
        std::size_t len;
        switch (DecodeUtf8At(p + i, n - i, cp, len)) {
        case Utf8Step::Complete:
            multiByte = true;
            i += len;
            break;
        case Utf8Step::Incomplete:
            return full && multiByte;
        case Utf8Step::Invalid:
            return false;
        }
    }
    return multiByte;
}

// The encoding a <meta> tag of an HTML head declares, when it is one the program reads.
// Only the tags are lower-cased, not the whole head: this runs for every HTML file.
bool DeclaredEncoding(std::string_view head, FileEncoding& encoding) {
    for (std::size_t tag = head.find('<'); tag != std::string_view::npos;
         tag = head.find('<', tag + 1)) {
        if (tag + 5 > head.size())
            return false;
        if (LowerCase(head.substr(tag + 1, 4)) != "meta")
            continue;
        const std::size_t tagEnd = std::min(head.find('>', tag), head.size());
        const std::string lower = LowerCase(head.substr(tag, tagEnd - tag));
        std::size_t at = lower.find("charset");
        if (at == std::string::npos)
            continue;
        at += 7;
        while (at < lower.size() && lower[at] == ' ')
            ++at;
        if (at >= lower.size() || lower[at] != '=')
            continue;
        ++at;
        while (at < lower.size() && (lower[at] == ' ' || lower[at] == '"' || lower[at] == '\''))
            ++at;
        std::size_t end = at;
        while (end < lower.size() &&
               (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-' ||
                lower[end] == '_' || lower[end] == ':' || lower[end] == '.'))
            ++end;
        const std::string_view declared(lower.data() + at, end - at);
        if (declared == "utf-8" || declared == "utf8" || declared.substr(0, 6) == "utf-16") {
            // A tag read as ASCII: the bytes cannot be UTF-16, whatever it says.
            encoding = FileEncoding::Utf8;
            return true;
        }
        if (declared == "windows-1252" || declared == "cp1252" || declared == "iso-8859-1" ||
            declared == "iso8859-1" || declared == "latin1" || declared == "latin-1" ||
            declared == "us-ascii" || declared == "ascii") {
            encoding = FileEncoding::Windows1252;
            return true;
        }
        return false; // another charset: the bytes decide
    }
    return false;
}

} // namespace

FileEncoding DetectEncoding(std::string_view head, bool html) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        return FileEncoding::Utf8;
    if (head.substr(0, 2) == "\xFF\xFE")
        return FileEncoding::Utf16Le;
    if (head.substr(0, 2) == "\xFE\xFF")
        return FileEncoding::Utf16Be;
    FileEncoding declared;
    if (html && DeclaredEncoding(head, declared))
        return declared;
    if (IsMultiByteUtf8(head, head.size() >= kEncodingSniffBytes))
        return FileEncoding::Utf8;
    return FileEncoding::Windows1252;
}

FileEncoding DetectFileEncoding(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return FileEncoding::Windows1252;
    std::string head(kEncodingSniffBytes, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    head.resize(got);
    return DetectEncoding(head, IsHtmlPath(path));
}

void AppendEngineCharacter(char32_t cp, std::string& out) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    if (cp < 0xA0) {
        out.push_back(' ');
        return;
    }
    if (cp == 0xFEFF)
        return; // zero width: nothing a reader sees
    char byte;
    if (ByteOf1252(cp, byte)) {
        out.push_back(byte);
        return;
    }
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(cp));
    out.push_back(';');
}

void TextDecoder::Reset(FileEncoding encoding) {
    encoding_ = encoding;
    heldCount_ = 0;
    highSurrogate_ = 0;
}

void TextDecoder::Decode(const char* data, std::size_t size, std::string& out) {
    if (size == 0)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    switch (encoding_) {
    case FileEncoding::Windows1252:
        out.append(data, size);
        break;
    case FileEncoding::Utf8:
        DecodeUtf8(p, size, out);
        break;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
        DecodeUtf16(p, size, out);
        break;
    }
}

void TextDecoder::Finish(std::string& out) {
    if (heldCount_ > 0 || highSurrogate_ != 0)
        out.push_back(' ');
    heldCount_ = 0;
    highSurrogate_ = 0;
}

void TextDecoder::DecodeUtf8(const unsigned char* p, std::size_t size, std::string& out) {
    std::size_t i = 0;
    // Complete the character the last piece cut.
    while (heldCount_ > 0 && i < size) {
        held_[heldCount_++] = p[i++];
        char32_t cp;
        std::size_t len;
        const Utf8Step step = DecodeUtf8At(held_, heldCount_, cp, len);
        if (step == Utf8Step::Incomplete)
            continue;
        if (step == Utf8Step::Complete) {
            AppendEngineCharacter(cp, out);
            heldCount_ = 0;
            break;
        }
        // Invalid: its valid part goes as one space, the rest is decoded afresh.
        out.push_back(' ');
        i -= heldCount_ - len;
        heldCount_ = 0;
    }
    out.reserve(out.size() + (size - i));
    while (i < size) {
        if (p[i] < 0x80) {
            // Most text is ASCII: take the whole run at once.
            const std::size_t run = AsciiRun(p + i, size - i);
            out.append(reinterpret_cast<const char*>(p + i), run);
            i += run;
            continue;
        }
        char32_t cp;
        std::size_t len;
        switch (DecodeUtf8At(p + i, size - i, cp, len)) {
        case Utf8Step::Complete:
            AppendEngineCharacter(cp, out);
            break;
        case Utf8Step::Invalid:
            out.push_back(' ');
            break;
        case Utf8Step::Incomplete:
            std::copy(p + i, p + size, held_);
            heldCount_ = size - i;
            return;
        }
        i += len;
    }
}

void TextDecoder::DecodeUtf16(const unsigned char* p, std::size_t size, std::string& out) {
    const bool little = encoding_ == FileEncoding::Utf16Le;
    std::size_t i = 0;
    auto unit = [&](unsigned char a, unsigned char b) -> char32_t {
        return little ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
    };
    auto take = [&](char32_t u) {
        if (highSurrogate_ != 0) {
            const char32_t high = highSurrogate_;
            highSurrogate_ = 0;
            if (u >= 0xDC00 && u <= 0xDFFF) {
                AppendEngineCharacter(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00), out);
                return;
            }
            out.push_back(' '); // the high half had no low half
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            highSurrogate_ = u;
        else if (u >= 0xDC00 && u <= 0xDFFF)
            out.push_back(' ');
        else
            AppendEngineCharacter(u, out);
    };
    if (heldCount_ == 1 && size > 0) {
        take(unit(held_[0], p[0]));
        heldCount_ = 0;
        i = 1;
    }
    for (; i + 1 < size; i += 2)
        take(unit(p[i], p[i + 1]));
    if (i < size) {
        held_[0] = p[i];
        heldCount_ = 1;
    }
}

} // namespace trovella
