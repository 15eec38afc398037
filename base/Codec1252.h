#pragma once
// Windows-1252 <-> UTF-8. Engine text is Windows-1252; windows and terminals speak
// Unicode. Paths never pass through here: they stay in the file system's encoding.

#include <string>

namespace trovella {

// Every byte mapped to its Unicode character; the five bytes that 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
// so the conversion is lossless both ways.
std::string Utf8From1252(const std::string& text);

// UTF-8 to 1252; characters that 1252 cannot hold, and malformed sequences, become '?'.
std::string Utf8To1252(const std::string& utf8);

// The Unicode code point of one 1252 byte.
char32_t CodePointOf1252(unsigned char byte);

// The 1252 byte of a code point; false when 1252 has no such character.
bool ByteOf1252(char32_t cp, char& byte);

} // namespace trovella
