/*
 * Builds a JSON document into one string as the chained calls arrive, without keeping a tree.
 * Every call that writes a value first goes through BeforeValue, which keeps one flag per open
 * object or array and writes a comma before each value after the first, but not before a value
 * that follows a Key. Strings pass through Quoted, which copies printable ASCII and valid UTF-8 as
 * they stand, escapes the rest and writes each byte that is no UTF-8 as U+FFFD. Base64 and IsUtf8
 * serve PathMember, which adds the exact bytes only for a path that is not valid UTF-8. Callers
 * must pair each Begin with its End and put a Key before each member of an object.
 */
#include "cli/JsonOutput.h"

#include "cli/TerminalText.h"

#include <algorithm>

namespace trovella::cli {

namespace {

// The UTF-8 bytes of U+FFFD. Quoted writes them in place of each byte at or above 0x80 that does
// not start a complete UTF-8 sequence.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    filled_.push_back(false);
    return *this;
}

// There is no BeforeValue call here: a closing brace is no new value, and the enclosing
// container's flag was already set when BeginObject ran.
JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    filled_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    filled_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    filled_.pop_back();
    return *this;
}

// Key calls BeforeValue itself, so the comma between members is written before the key. Setting
// afterKey_ then makes the member's value skip the comma check.
JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    Quoted(key);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Text(std::string_view utf8) {
    BeforeValue();
    Quoted(utf8);
    return *this;
}

JsonWriter& JsonWriter::Text1252(std::string_view text) {
    return Text(ShownText(text, TextEncoding::Windows1252, false));
}

JsonWriter& JsonWriter::Number(std::uint64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

// Example: key "p" and path bytes 61 FF. This writes "p":"a" followed by the U+FFFD bytes, then
// "p_base64":"Yf8=". A path that is valid UTF-8 gets only the first member.
JsonWriter& JsonWriter::PathMember(std::string_view key, std::string_view path) {
    Key(key).Text(path);
    if (!IsUtf8(path))
        Key(std::string(key) + "_base64").Text(Base64(path));
    return *this;
}

JsonWriter& JsonWriter::PathObjects(const std::vector<std::string>& paths) {
    BeginArray();
    for (const std::string& path : paths)
        BeginObject().PathMember("path", path).EndObject();
    return EndArray();
}

// At the top level filled_ is empty, so no comma is written. Inside a container, the first value
// sets its flag and each later value writes a comma first.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!filled_.empty()) {
        if (filled_.back())
            out_ += ',';
        filled_.back() = true;
    }
}

void JsonWriter::Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    for (std::size_t i = 0; i < text.size();) {
        // A run that is written as it stands goes out in one piece.
        std::size_t end = i;
        // Gathers the longest run that needs no escaping: printable ASCII other than quote and
        // backslash, and whole UTF-8 sequences whose length Utf8Length reports. The run stops at
        // the first byte that needs other treatment.
        while (end < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[end]);
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
                ++end;
            else if (const std::size_t length = c >= 0x80 ? Utf8Length(text, end) : 0; length > 0)
                end += length;
            else
                break;
        }
        out_.append(text, i, end - i);
        if (end == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[end]);
        i = end + 1;
        if (c >= 0x80) {
            out_ += kReplacement; // a byte that is no UTF-8
        } else if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c == '\n') {
            out_ += "\\n";
        } else if (c == '\r') {
            out_ += "\\r";
        } else if (c == '\t') {
            out_ += "\\t";
        } else {
            out_ += "\\u00";
            out_ += kHex[c >> 4];
            out_ += kHex[c & 0xF];
        }
    }
    out_ += '"';
}

// Each 3-byte group becomes 4 characters. In a last group of n bytes, only n+1 characters are
// taken from the bits and the rest are '='. Example: "ab" gives the group 0x616200, then "YWI" and
// one '='. Empty input gives "".
std::string Base64(std::string_view data) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

// A byte below 0x80 is one character. A zero from Utf8Length at a byte at or above 0x80 means no
// valid sequence starts there, which ends the check with false. Empty text is valid.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (const std::size_t length = Utf8Length(text, i); length > 0) {
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace trovella::cli
