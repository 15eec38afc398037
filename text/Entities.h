#pragma once
// HTML character entities and small text cleaners for text taken from web pages.
// One entity table serves decoding (text that is indexed or shown) and encoding (the
// HTML report). Text is Windows-1252.

#include <string>
#include <string_view>

namespace trovella {

// Entries separated by single spaces; each is an entity from "&" to ";" followed by
// the character it stands for. "&nbsp;" and "&#160;" stand for a space (the
// separating space), "&#8212;" for the em dash; "&quot;" is handled on its own.
inline constexpr std::string_view kEntityTable =
    "&amp;& &nbsp; &#160; &#8212;\x97 &AElig;\xC6 &Aacute;\xC1 &Acirc;\xC2 &Agrave;\xC0 "
    "&Aring;\xC5 &Atilde;\xC3 &Auml;\xC4 &Ccedil;\xC7 &ETH;\xD0 &Eacute;\xC9 &Ecirc;\xCA "
    "&Egrave;\xC8 &Euml;\xCB &Iacute;\xCD &Icirc;\xCE &Igrave;\xCC &Iuml;\xCF &Ntilde;\xD1 "
    "&Oacute;\xD3 &Ocirc;\xD4 &Ograve;\xD2 &Oslash;\xD8 &Otilde;\xD5 &Ouml;\xD6 &THORN;\xDE "
    "&Uacute;\xDA &Ucirc;\xDB &Ugrave;\xD9 &Uuml;\xDC &Yacute;\xDD &aacute;\xE1 &acirc;\xE2 "
    "&aelig;\xE6 &agrave;\xE0 &aring;\xE5 &atilde;\xE3 &auml;\xE4 &ccedil;\xE7 &eacute;\xE9 "
    "&ecirc;\xEA &egrave;\xE8 &eth;\xF0 &euml;\xEB &iacute;\xED &icirc;\xEE &igrave;\xEC "
    "&iuml;\xEF &ntilde;\xF1 &oacute;\xF3 &ocirc;\xF4 &ograve;\xF2 &oslash;\xF8 &otilde;\xF5 "
    "&ouml;\xF6 &szlig;\xDF &thorn;\xFE &uacute;\xFA &ucirc;\xFB &ugrave;\xF9 &uuml;\xFC "
    "&yacute;\xFD &yuml;\xFF";
static_assert(kEntityTable.size() == 604);

// Replaces every known entity (exact case) and "&quot;" by its character. Decoding
// goes on after the inserted character, so "&amp;amp;" becomes "&amp;". An "&" that
// does not start a known entity is kept and the search goes on right after it, so a
// stray ampersand earlier on the line does not hide a later entity.
// twin, when given, has the length of s and is decoded at the same places: an entity
// of s stands there for what it is in twin when twin's case of it is known, else for
// s's character (so a lower-cased text and the text it came from keep one length).
void DecodeEntities(std::string& s, std::string* twin = nullptr);

// Replaces every remaining "&...;" run that holds no space by one space, or by one
// space per character when keepLength is set.
void BlankUnknownEntities(std::string& s, bool keepLength = false);

// Replaces every character that the entity table holds by its entity; the em dash
// becomes " &#8212; ". Spaces, "<", ">" and double quotes are left alone.
void EncodeEntities(std::string& s);

// Every double quote replaced by "&quot;".
std::string QuoteToEntity(std::string_view s);

// Removes leading characters with codes 0-32.
void TrimLeadingControl(std::string& s);

// Every run of spaces reduced to one space.
std::string CollapseSpaces(std::string_view s);

// Removes every character with code 0-31.
void RemoveControlChars(std::string& s);

} // namespace trovella
