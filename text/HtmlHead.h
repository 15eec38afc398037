#pragma once
// Reads the title and a named meta element from the head of a web page, and the first
// text of any other file, for the lists of found files. Reads only the start of the
// file, never the whole of a large one.

#include <cstddef>
#include <string>

namespace trovella {

// The title of an HTML file (an extension containing "htm"), not entity-decoded
// except that "&#151;" becomes "&#8212;". Otherwise one of: "No title" (no title or
// an empty one), "Untitled" (the head ends, or 4096 characters pass, before a title),
// "Not HTML file" (then firstText holds the first line with text, cleaned of control
// characters, at most n characters), "File not found", or "Error: " and the system's
// description of a read error.
std::string GetHtmlTitle(const std::string& path, std::string& firstText, std::size_t n);

// The content of the first <meta name="NAME" content="..."> of an HTML file whose
// name matches name without regard to case (double quotes, name before content, on
// one line); "" when the head ends, limit characters are read or the file ends first.
// Otherwise "Not HTML file", "File not found", or "Error: " and a description.
std::string GetMetaContent(const std::string& path, const std::string& name, std::size_t limit);

} // namespace trovella
