#pragma once
// Letter tables and the small operations built on them. Indexing and searching use
// the same tables so that they agree on what a letter is and how case folds, for the
// accented letters of Western European languages too, whatever the user's locale.
//
// All text is Windows-1252: a character's code is its byte. Positions are 0-based;
// "not found" is std::string::npos.

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

// The tables, in their fixed order: paired tables map by position.
#define TROVELLA_UPPER_LETTERS                                                                     \
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8A\x8C\x8E\x9F\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB"   \
    "\xCC"                                                                                         \
    "\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE"
#define TROVELLA_LOWER_LETTERS                                                                     \
    "abcdefghijklmnopqrstuvwxyz\x9A\x9C\x9E\xFF\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB"   \
    "\xEC"                                                                                         \
    "\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xDF"

// Upper-case letters; the n-th corresponds to the n-th lower-case letter.
inline constexpr std::string_view kUpperCaseLetters = TROVELLA_UPPER_LETTERS;
// Lower-case letters; the last one, "ß", has no upper-case partner.
inline constexpr std::string_view kLowerCaseLetters = TROVELLA_LOWER_LETTERS;
// Letters with an accent, paired with their plain equivalents. Holds no Œ, Æ, Þ, ß, ð.
inline constexpr std::string_view kAccentedLetters =
    "\x8A\x8E\x9F\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4"
    "\xD5"
    "\xD6\xD8\xD9\xDA\xDB\xDC\xDD\x9A\x9E\xFF\xE0\xE1\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xEC\xED"
    "\xEE"
    "\xEF\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD";
inline constexpr std::string_view kPlainEquivalents =
    "SZYAAAAAACEEEEIIIIDNOOOOOOUUUUYszyaaaaaaceeeeiiiinoooooouuuuy";
// Umlaut letters; the n-th becomes characters 2n and 2n+1 of the replacements.
inline constexpr std::string_view kUmlautLetters = "\x8C\xC4\xC6\xD6\xDC\xE4\xE6\xF6\xFC\xDF";
inline constexpr std::string_view kUmlautReplacements = "OeAeAeOeUeaeaeoeuess";
// The upper-case table followed by the lower-case table.
inline constexpr std::string_view kAllLetters = TROVELLA_UPPER_LETTERS TROVELLA_LOWER_LETTERS;

#undef TROVELLA_UPPER_LETTERS
#undef TROVELLA_LOWER_LETTERS

static_assert(kUpperCaseLetters.size() == 60);
static_assert(kLowerCaseLetters.size() == 61);
static_assert(kAccentedLetters.size() == 61);
static_assert(kPlainEquivalents.size() == 61);
static_assert(kUmlautLetters.size() == 10);
static_assert(kUmlautReplacements.size() == 20);
static_assert(kAllLetters.size() == 121);

// True when no character of text is in the accented table.
bool HasNoAccentedLetters(std::string_view text);

// The text in lower / upper case through the letter tables, which hold every case pair
// of Windows-1252. "ß" has no upper case.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
// LowerCase(text) written over text: the same result, no allocation.
void LowerCaseInPlace(std::string& text);
void LowerCaseInPlace(char* data, std::size_t size);

// Each accented letter replaced by its plain equivalent.
std::string RemoveAccents(std::string_view text);
// Each umlaut letter replaced by its two-letter transliteration ("ß" -> "ss").
std::string TransliterateUmlauts(std::string_view text);
// RemoveAccents(TransliterateUmlauts(text)).
std::string FoldToAscii(std::string_view text);

// Whether c is a word character. Codes 128 and up: exactly the letters of the tables
// (Š Œ Ž š œ ž Ÿ and 192-255 except × and ÷; so ª, µ, º are not); below 128: A-Z, a-z,
// digits when allowDigits, and any character of extraChars.
bool IsWordChar(char c, bool allowDigits, std::string_view extraChars);
// The same for the usual case (no digits, no extra characters); a table lookup.
bool IsLetterChar(char c);
// Whether c is in the lower-case table: a letter as the word extraction leaves it.
bool IsLowerCaseLetter(char c);

// The number of consecutive word characters of s from position p (at most 65000);
// endsAtSemicolon tells whether the character right after them is ";". 0 when p is
// at or past the end.
std::size_t WordLength(std::string_view s, std::size_t p, bool allowDigits,
                       std::string_view extraChars, bool& endsAtSemicolon);

// Position of the first character of s at or after start that occurs in set; npos
// when none or when s or set is empty. posInSet gets that character's position in
// set (npos when none).
std::size_t FirstCharFromSet(std::string_view s, std::size_t start, std::string_view set,
                             std::size_t& posInSet);
// Position of the first character of s at or after start that is not in set (start
// itself when set is empty); npos when none, and when start is at or past the end.
std::size_t FirstCharNotInSet(std::string_view s, std::size_t start, std::string_view set);

// s with every character of set removed from position start on.
std::string RemoveChars(std::string_view s, std::string_view set, std::size_t start = 0);
// Every character of s that occurs in set replaced by replacement; s unchanged when
// set is empty.
void ReplaceCharsInSet(std::string& s, std::string_view set, std::string_view replacement);
// s without the characters at its end that occur in set.
std::string RemoveTrailingChars(std::string_view s, std::string_view set);
// True when s holds n equal characters in a row; false when n < 1 or n > s.size().
bool HasRunOfSameChar(std::string_view s, int n);

} // namespace trovella
