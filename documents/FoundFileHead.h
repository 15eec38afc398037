#pragma once
// What the lists of found files show of a file: its title (or, without one, its first
// text) and its description. A web page gives them from its head (HtmlHead.h); a
// document from its own metadata and text, as the index run read it.

#include "documents/DocumentText.h"

#include <cstddef>
#include <string>

namespace trovella {

// How much of a found file the lists show: the first text of a file without a title, and
// its description.
inline constexpr std::size_t kOpeningTextLength = 80;
inline constexpr std::size_t kDescriptionLimit = 6144;

// What the lists of found files show of one file.
struct FoundHead {
    std::string title;       // as FoundFileTitle gives it
    std::string firstText;   // with the title "Not HTML file": the file's first text
    std::string description; // as FoundFileDescription gives it
};

// As GetHtmlTitle: the title, not entity-decoded, or "Not HTML file" with firstText the
// first line of text, at most n characters. A document without a title gives "Not HTML
// file" and the first line of its text; one that cannot be read as a document is looked
// at as a file.
std::string FoundFileTitle(const std::string& path, std::string& firstText, std::size_t n);

// As GetMetaContent for the description: a document's description, at most limit
// characters.
std::string FoundFileDescription(const std::string& path, std::size_t limit);

// Both, at the lists' lengths (kOpeningTextLength, kDescriptionLimit).
FoundHead ReadFoundHead(const std::string& path);
// Whether head tells what the file holds, rather than that it could not be read then.
bool HeadWasRead(const FoundHead& head);
// The same of a document whose text was read from the document cache.
FoundHead FoundHeadOf(const DocumentText& document);

} // namespace trovella
