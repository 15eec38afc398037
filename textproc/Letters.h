#pragma once
// Letter tables and the small operations built on them. Indexing and searching use
// the same tables so that they agree on what a letter is and how case folds, for the
// accented letters of Western European languages too, whatever the user's locale.
//
// All text is Windows-1252: a character's code is its byte. Positions are 0-based;
// "not found" is std::string::npos.

#include <string>
#include <string_view>

namespace trovella {

// The text in lower / upper case. Texts without accented letters take the
// Windows-1252 case mapping of the whole text; others are mapped through the letter
// tables only. "ß" has no upper case.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

} // namespace trovella
