#pragma once
// Character references decoded for display: titles, descriptions and extracts show the
// characters the page shows. The word model keeps its own, smaller decoding (Entities.h)
// for the words it indexes; this one is only for what a user reads.

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

enum class Unshowable {
    AsQuestionMark, // for text that can only ever be Windows-1252
    AsReference,    // "&#N;": the browser shows it on a web page, and the results box,
                    // the text report and trvl show it as the character (Codec1252.h)
};

enum class References {
    All,       // named and numeric
    NamedOnly, // for a web page whose numeric references the browser decodes itself
};

// Replaces every character reference of s: each named reference of HTML (exact case,
// with its ";") and, unless only named ones are asked for, each numeric one, decimal or
// hexadecimal. A character that Windows-1252
// holds replaces its reference (a numeric 128 to 159 is read as the 1252 byte, as browsers
// do); any other is shown as `unshowable` says. An "&" that starts no reference stays.
std::string DecodeForDisplay(std::string_view s, Unshowable unshowable,
                             References which = References::All);

// The length of the character reference that s starts with ("&" to ";": a name of
// letters and digits, "#" and decimal digits, or "#x" and hexadecimal digits); 0 when
// there is none. Only the form is checked, not whether the name is known.
std::size_t ReferenceLength(std::string_view s);

// The length, at most n, of the start of s that does not end inside a character
// reference: n, or where the reference that would be cut in two begins.
std::size_t CutBeforeSplitReference(std::string_view s, std::size_t n);

} // namespace trovella
