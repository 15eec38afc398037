#pragma once
// Markup in files that are not HTML. In an HTML file every "<" starts markup that may
// span lines; in a text file that rule would let a lone "<" (code, mathematics, a log,
// a quoted e-mail) hide the rest of the file. There "<" starts markup only when a ">"
// follows on the same line, and the markup ends at that first ">". The words' text of a
// file (WordText.h) applies this rule, for the index and the extract scanner alike.

#include <cstddef>
#include <string>

namespace trovella {

// Whether the file is read as HTML: its lower-cased extension contains "htm".
bool IsHtmlPath(const std::string& path);

inline constexpr std::size_t kNoPendingTag = static_cast<std::size_t>(-1);

// Blanks the markup of bytes[0..size), a piece of a text file whose line ends are CR or
// LF: each "<" with a ">" later on its line, that ">" and everything between become
// spaces. A "<" without one becomes a space too (it is no letter either way). When
// lineGoesOn is set, the last line goes on past the bytes: a "<" on it whose ">"
// may still come is left, with the rest of the bytes, for the caller to decide, and its
// position is returned. Otherwise (and when there is no such "<") kNoPendingTag.
std::size_t BlankPlainTextMarkup(char* bytes, std::size_t size, bool lineGoesOn);

} // namespace trovella
