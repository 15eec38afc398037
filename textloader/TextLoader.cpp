/*
 * Loads a program-text file into one process-wide table and answers lookups from it.
 * trvl_load_texts clears the table, reads the whole file through ReadFile, then hands the bytes to
 * ParseTexts, which walks them line by line in ParseInto, tracking the current language and line
 * number and storing each unescaped text under Key(language, number). Any result of zero or below
 * leaves the table empty. FindText and trvl_get_text read that same table, so a pointer FindText
 * returns lasts only until the next load clears it.
 */
#include "textloader/TextLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace trovella::textloader {

namespace {

// A function-local static, built on first use; loading and lookup reach the table only through
// here.
TextTable& LoadedTexts() {
    static TextTable texts;
    return texts;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a decimal number of at most kMaxNumber from s at pos; -1 when there are no digits
// or the value is too large. pos ends after the digits.
int32_t ReadNumber(std::string_view s, size_t& pos) {
    const size_t start = pos;
    int32_t value = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        value = value * 10 + (s[pos] - '0');
        // Checked after every digit, so value never passes 327679 and cannot overflow; "40000"
        // reaches 40000 on its fifth digit and gives -1, while "007" gives 7.
        if (value > kMaxNumber)
            return -1;
        ++pos;
    }
    return pos == start ? -1 : value;
}

// "[language N]" (blanks between the word and N, and before "]"); -1 when malformed.
int32_t ParseLanguageHeader(std::string_view line) {
    constexpr std::string_view kWord = "[language";
    if (line.substr(0, kWord.size()) != kWord)
        return -1;
    size_t pos = kWord.size();
    // At least one blank must follow the word, so "[language7]" is malformed.
    if (pos >= line.size() || !IsBlank(line[pos]))
        return -1;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const int32_t language = ReadNumber(line, pos);
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // ParseInto has already trimmed trailing blanks, so "]" must be the last character: "[language
    // 2] x" fails.
    if (language < 0 || pos + 1 != line.size() || line[pos] != ']')
        return -1;
    return language;
}

// Turns the escapes of a text into bytes; false on a bad escape.
bool Unescape(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // A backslash at the very end of the text is a bad escape.
        if (++i == raw.size())
            return false;
        switch (raw[i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            // Exactly two hex digits must follow: "\x7e" gives byte 126 and skips both digits,
            // while "\x7" at the end fails.
            const int high = i + 1 < raw.size() ? HexValue(raw[i + 1]) : -1;
            const int low = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

int32_t LineCoded(int32_t base, int32_t line) {
    return line <= kMaxCodedLine ? base - line : kFaultPastCodedLine;
}

int32_t ParseInto(std::string_view bytes, TextTable& table) {
    int32_t language = 0;
    int32_t line = 0;
    size_t total = 0;
    std::string text;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // One line: up to LF, CR LF or a lone CR.
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        std::string_view content = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        // CR LF is one line end; LF followed by CR is two, so the CR opens an empty line.
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        // Counted before blank and comment lines are skipped, so the codes name real file lines.
        ++line;

        while (!content.empty() && IsBlank(content.back()))
            content.remove_suffix(1);
        while (!content.empty() && IsBlank(content.front()))
            content.remove_prefix(1);
        if (content.empty() || content.front() == '#')
            continue;
        if (content.front() == '[') {
            // The language holds until the next header; one bad header fails the whole load.
            language = ParseLanguageHeader(content);
            if (language < 0)
                return kMalformedLine;
            continue;
        }

        size_t at = 0;
        const int32_t number = ReadNumber(content, at);
        // The number must end at a blank or at the line's end: "12abc", or a line starting with
        // neither digit, "#" nor "[", is malformed.
        if (number < 0 || (at < content.size() && !IsBlank(content[at])))
            return kMalformedLine;
        while (at < content.size() && IsBlank(content[at]))
            ++at;
        if (at == content.size())
            return LineCoded(kMissingBase, line);
        if (!Unescape(content.substr(at), text))
            return kMalformedLine;
        // Measured after unescaping, so "\x41" counts as one byte.
        if (text.size() > kMaxTextBytes)
            return LineCoded(kTooLongBase, line);
        total += text.size();
        // The total spans all languages.
        if (total > kMaxTotalTextBytes)
            return kTooMuchText;
        if (!table.emplace(Key(language, number), text).second)
            return kDuplicateBase - line;
    }
    return table.empty() ? kNoText : static_cast<int32_t>(table.size());
}

// The whole file, or a negative trvl_load_texts code.
int32_t ReadFile(const char* path, std::string& bytes) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // A null path reads as a file that cannot be opened.
    std::unique_ptr<std::FILE, Closer> file(path ? std::fopen(path, "rb") : nullptr);
    if (!file)
        return kCannotOpen;
    char chunk[16384];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        // Checked before appending, so bytes never exceeds kMaxFileBytes; a file of exactly that
        // size still loads.
        if (bytes.size() + got > kMaxFileBytes)
            return kTooMuchText;
        bytes.append(chunk, got);
        // A short read ends the loop at end of file or on error; ferror below tells them apart.
        if (got < sizeof chunk)
            break;
    }
    if (std::ferror(file.get()))
        return kReadError;
    return bytes.empty() ? kFileEmpty : 0;
}

} // namespace

int32_t ParseTexts(std::string_view bytes, TextTable& table) {
    table.clear();
    try {
        const int32_t result = ParseInto(bytes, table);
        if (result <= 0)
            table.clear();
        return result;
    } catch (const std::bad_alloc&) {
        table.clear();
        return kOutOfMemory;
    }
}

const std::string* FindText(int32_t number, int32_t language) {
    // Checked first because a negative or too-large value would land on another language's keys
    // once packed by Key.
    if (number < 0 || number > kMaxNumber || language < 0 || language > kMaxNumber)
        return nullptr;
    const TextTable& texts = LoadedTexts();
    const auto it = texts.find(Key(language, number));
    return it == texts.end() ? nullptr : &it->second;
}

} // namespace trovella::textloader

extern "C" int32_t trvl_load_texts(const char* path, int32_t /*zero*/) {
    using namespace trovella::textloader;
    TextTable& texts = LoadedTexts();
    // Cleared before the file is opened, so even an open failure leaves no texts.
    texts.clear();
    try {
        std::string bytes;
        const int32_t read = ReadFile(path, bytes);
        if (read < 0)
            return read;
        return ParseTexts(bytes, texts);
    } catch (const std::bad_alloc&) {
        texts.clear();
        return kOutOfMemory;
    }
}

extern "C" int32_t trvl_get_text(int32_t number, int32_t language, char* buffer, int32_t size,
                                 int32_t /*one*/) {
    if (buffer == nullptr || size < 1)
        return -1;
    const std::string* text = trovella::textloader::FindText(number, language);
    if (text == nullptr)
        return 0;
    // With size 4 and the text "hello", four bytes "hell" are copied and 4 is returned.
    const size_t n = std::min(text->size(), static_cast<size_t>(size));
    std::memcpy(buffer, text->data(), n);
    return static_cast<int32_t>(n);
}
