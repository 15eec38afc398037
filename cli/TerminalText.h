#pragma once
// How trvl writes names and texts to its output streams.
//
// Engine texts are Windows-1252 with CR LF line breaks; they are written as UTF-8 with
// LF. Names (paths, and the arguments echoed in usage errors) are bytes in the file
// system's own encoding and are written as they are.
//
// On a terminal a control character inside a name or text would be taken as a command
// (an escape sequence recolours the screen, a CR overwrites the line), and bytes that
// are no UTF-8 show as garbage; there they are written visibly instead:
//   \t \n \r          tab, line feed (one that is no line break of the text), CR
//   \xHH              any other C0 control, DEL, and each byte that is no UTF-8
//   \u00HH            a C1 control (U+0080 to U+009F), which some terminals obey too
// A backslash stays as it is: names written with "\" (as on Windows) keep their look.
// Output that goes to a pipe or file keeps every byte, so that scripts read the names
// exactly as the file system holds them.

#include <cstdio>
#include <string>
#include <string_view>

namespace trovella {

enum class TextEncoding {
    Windows1252, // engine text
    Native,      // a path or an argument: the file system's bytes
};

// text as trvl writes it; terminal: whether it goes to a terminal.
std::string ShownText(std::string_view text, TextEncoding encoding, bool terminal);

// The length of the well-formed multi-byte UTF-8 sequence at s[i] (no overlong forms,
// surrogates or code points above U+10FFFF), or 0 (also for an ASCII byte).
std::size_t Utf8Length(std::string_view s, std::size_t i);

// Whether stream is a terminal.
bool IsTerminal(std::FILE* stream);

// The width of the terminal stream is, in columns; 0 when it is no terminal or does not
// tell.
int TerminalColumns(std::FILE* stream);

// Cuts UTF-8 text to at most columns characters, never inside one (a line longer than
// the terminal would wrap, and a redraw from its start would leave the wrapped rows).
void CutToColumns(std::string& text, std::size_t columns);

// ShownText for what is written to stream.
inline std::string Shown1252(std::FILE* stream, std::string_view text) {
    return ShownText(text, TextEncoding::Windows1252, IsTerminal(stream));
}
inline std::string ShownName(std::FILE* stream, std::string_view name) {
    return ShownText(name, TextEncoding::Native, IsTerminal(stream));
}

} // namespace trovella
