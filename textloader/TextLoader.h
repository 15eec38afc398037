#pragma once
// textloader: the program-text loader. Two C calls keep the contract the program relies on:
// trvl_load_texts loads a program-text file, trvl_get_text fetches one numbered text in one
// language.
//
// The file format (plain text, Windows-1252 bytes) is described at the top of the shipped
// trvl.dat. In short: "#" comment lines and blank lines are skipped; "[language N]" starts
// the texts of language N (texts before any header are language 0); "NUMBER text" (one or
// more spaces or tabs between them) gives text NUMBER; in the text, \r \n \t \\ and \xHH
// stand for CR, LF, TAB, a backslash and the byte HH; trailing spaces and tabs are dropped.
// Lines end with LF, CR LF or a lone CR; line numbers are 1-based and count every line.
//
// State: one loaded file per process. Each trvl_load_texts replaces what an earlier one loaded;
// when it fails, no texts are loaded afterwards. Not thread-safe: call from one thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

extern "C" {

// Loads the program-text file at path (a NUL-terminated path; zero is ignored and is 0 by
// convention). Result:
//   > 0              the number of texts loaded (all languages together)
//   0                the file holds no text
//   -1               the file cannot be opened
//   -3               too much text (more than kMaxFileBytes in the file, or more than
//                    kMaxTotalTextBytes of texts after unescaping)
//   -6               the file is empty (0 bytes)
//   -7               read error
//   -8               out of memory
//   -9               malformed line: neither comment, blank, section header nor
//                    "NUMBER text"; a number or language above 32767; a bad escape
//   -10              a missing or too-long text at a line past kMaxCodedLine, where the
//                    codes below cannot name the line
//   -500 - line      missing text: a number with nothing after it (line 1..500)
//   -1000 - line     text longer than kMaxTextBytes after unescaping (line 1..500)
//   -1500 - line     the same number twice in one language (any line; the later one)
// The first faulty line in file order decides the result.
int32_t trvl_load_texts(const char* path, int32_t zero);

// Copies text number in language into buffer (no NUL is added) and returns the number of
// bytes copied; never writes more than size bytes, so a longer text is cut at size.
// Returns 0 when there is no such text and -1 when buffer is null or size is below 1.
// one is ignored and is 1 by convention.
int32_t trvl_get_text(int32_t number, int32_t language, char* buffer, int32_t size, int32_t one);
}

namespace trovella::textloader {

inline constexpr size_t kMaxTextBytes = 1024;
inline constexpr size_t kMaxTotalTextBytes = 1024 * 1024;
inline constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
inline constexpr int32_t kMaxNumber = 32767;
// Missing and too-long texts are coded with their line number only up to this line.
inline constexpr int32_t kMaxCodedLine = 500;

inline constexpr int32_t kNoText = 0;
inline constexpr int32_t kCannotOpen = -1;
inline constexpr int32_t kTooMuchText = -3;
inline constexpr int32_t kFileEmpty = -6;
inline constexpr int32_t kReadError = -7;
inline constexpr int32_t kOutOfMemory = -8;
inline constexpr int32_t kMalformedLine = -9;
inline constexpr int32_t kFaultPastCodedLine = -10;
inline constexpr int32_t kMissingBase = -500;
inline constexpr int32_t kTooLongBase = -1000;
inline constexpr int32_t kDuplicateBase = -1500;

// Texts keyed by language and number (see Key).
using TextTable = std::unordered_map<uint32_t, std::string>;

inline constexpr uint32_t Key(int32_t language, int32_t number) {
    return (static_cast<uint32_t>(language) << 16) | static_cast<uint32_t>(number);
}

// Parses the bytes of a program-text file into table (replacing its content). Returns
// the trvl_load_texts result for those bytes; on failure table is left empty. Does not report -1,
// -6 or -7, which belong to reading the file.
int32_t ParseTexts(std::string_view bytes, TextTable& table);

// The loaded text, or nullptr when there is none. Valid until the next trvl_load_texts.
const std::string* FindText(int32_t number, int32_t language);

} // namespace trovella::textloader
