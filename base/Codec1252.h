#pragma once
// Windows-1252 <-> UTF-8. Engine text is Windows-1252; windows and terminals speak
// Unicode. Paths never pass through here: they stay in the file system's encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

// Every byte mapped to its Unicode character; the five bytes that 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
// so the conversion is lossless both ways.
std::string Utf8From1252(const std::string& text);

// UTF-8 to 1252; characters that 1252 cannot hold, and malformed sequences, become '?'.
std::string Utf8To1252(const std::string& utf8);

// The reference "&#N;" (decimal) that text starts with when it names a character beyond
// Windows-1252's range (N above 255, a Unicode scalar value): its code point, and its
// length in length; 0 when there is none. Shown text (results, reports) carries such a
// character in this form, since engine text cannot hold it.
char32_t CharacterBeyond1252(std::string_view text, std::size_t& length);
// The longest such reference: "&#", eight digits, ";".
inline constexpr std::size_t kMaxReferenceBeyond1252 = 11;

// Lengths of shown text count characters: each reference CharacterBeyond1252 finds is one,
// and a cut never falls inside one. Text without such references counts its bytes.
// The number of characters of text.
std::size_t ShownCharacterCount(std::string_view text);
// The bytes of the first n characters of text (all of it when it holds fewer).
std::size_t ShownPrefixLength(std::string_view text, std::size_t n);
// at, or where the reference begins that a cut at at would split.
std::size_t CutBeforeShownReference(std::string_view text, std::size_t at);
// The length of the reference that ends right before end; 0 when none does.
std::size_t ShownReferenceBefore(std::string_view text, std::size_t end);

// Utf8From1252 for shown text: each reference CharacterBeyond1252 finds becomes its
// character, for the windows and the terminal.
std::string Utf8FromShownText(std::string_view text);

// The Unicode code point of one 1252 byte.
char32_t CodePointOf1252(unsigned char byte);

// The 1252 byte of a code point; false when 1252 has no such character.
bool ByteOf1252(char32_t cp, char& byte);

} // namespace trovella
