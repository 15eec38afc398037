#pragma once
// How the bytes of a file become engine text. Engine text is Windows-1252; most files on
// Linux are UTF-8, some UTF-16. Every reader of an indexed file (the file check, the word
// extraction, the phrase test and extracts, the title and description) decodes through
// here, so that a file reads the same everywhere and the words typed by a user meet the
// words of the file whatever its encoding.
//
// A character that Windows-1252 holds becomes its 1252 byte. Any other becomes a numeric
// character reference ("&#N;"): the word model reads it as a separator (it is never part
// of a word), and the displays show the character itself (the web page as the reference,
// the windows and the terminal as the character).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trovella {

enum class FileEncoding : std::uint8_t { Windows1252, Utf8, Utf16Le, Utf16Be };

// How much of a file's start the decision looks at: the part the file check examines.
inline constexpr std::size_t kEncodingSniffBytes = 8192;

// The encoding of a file whose first bytes are head (at most kEncodingSniffBytes of
// them; a character cut at the end of a full-length head is taken as complete).
// - A byte order mark decides: EF BB BF UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE.
// - An HTML file (html) that declares its charset in a <meta> tag of head is read as
//   declared when that is UTF-8, Windows-1252, ISO-8859-1 or ASCII (the last three
//   read as Windows-1252, as browsers do). A declared UTF-16 in a tag that could be
//   read as ASCII cannot be true of the bytes and is read as UTF-8, again as browsers
//   do.
// - Otherwise a head of valid UTF-8 that holds at least one multi-byte character is
//   UTF-8, and anything else Windows-1252, as the program always read it.
FileEncoding DetectEncoding(std::string_view head, bool html);

// DetectEncoding over the first kEncodingSniffBytes of the file at path, html when its
// name says HTML (PlainTextMarkup's IsHtmlPath). Windows-1252 when it cannot be read.
FileEncoding DetectFileEncoding(const std::string& path);

// Appends the engine text of code point cp: the one place where a character of the
// file meets the word model's Windows-1252 letters. The C1 controls (U+0080-U+009F)
// become spaces; U+FEFF (a byte order mark, or a zero-width no-break space) is dropped.
void AppendEngineCharacter(char32_t cp, std::string& out);

// Decodes a file piece by piece. A character cut by the end of a piece is held back and
// decoded whole with the next; a byte order mark is dropped (AppendEngineCharacter); an
// invalid sequence (or an unpaired UTF-16 surrogate) becomes one space, and decoding
// goes on after it. Windows-1252 passes through unchanged.
class TextDecoder {
public:
    explicit TextDecoder(FileEncoding encoding = FileEncoding::Windows1252) { Reset(encoding); }

    // Starts a new file.
    void Reset(FileEncoding encoding);
    FileEncoding Encoding() const { return encoding_; }
    bool PassesThrough() const { return encoding_ == FileEncoding::Windows1252; }

    // Appends the engine text of the next size bytes of the file to out.
    void Decode(const char* data, std::size_t size, std::string& out);
    // The end of the file: a character still held back becomes a space.
    void Finish(std::string& out);

private:
    void DecodeUtf8(const unsigned char* p, std::size_t size, std::string& out);
    void DecodeUtf16(const unsigned char* p, std::size_t size, std::string& out);

    FileEncoding encoding_ = FileEncoding::Windows1252;
    // Bytes of a character cut by the end of the last piece.
    unsigned char held_[4] = {};
    std::size_t heldCount_ = 0;
    // A UTF-16 high surrogate waiting for its low half; 0 when none.
    char32_t highSurrogate_ = 0;
};

} // namespace trovella
