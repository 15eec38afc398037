#pragma once
// The small text routines every layer shares: the line end, trimming spaces, replacing.
// Texts are Windows-1252 or paths; these routines only look at ASCII bytes, so either
// passes through unchanged apart from what each routine says it does.

#include <string>
#include <string_view>

namespace trovella {

// The line end of every box, message and file the program writes.
inline constexpr const char* kCrLf = "\r\n";

// The text without the spaces (code 32 only) at its two ends; tabs and other blanks
// stay.
std::string_view TrimSpaces(std::string_view text);

// Replaces every occurrence of from by to, from left to right; the inserted text is
// not searched again. An empty from changes nothing.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);

// The text without character-reference remnants: each "&" starts a skip that a ";"
// or a space ends; the "&", the ";" and the skipped characters go, the space stays.
// Then each pair of spaces becomes one in one left-to-right pass (three spaces become
// two). "Fish &amp; Chips" -> "Fish Chips". A reference to a character beyond 1252
// ("&#937;", see CharacterBeyond1252) is no remnant and stays.
std::string StripEntityRemnants(std::string_view text);

} // namespace trovella
