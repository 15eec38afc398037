#pragma once
// How text reaches the HTML report's page: escaped, so that whatever a file's title,
// description, path or extract holds shows as text and never as markup, and paths as
// file: links. Texts are Windows-1252; paths are in the file system's encoding.

#include <string>
#include <string_view>

namespace trovella {

// The HTML entity of each Latin-1 letter (À to ÿ without × and ÷), "&amp;" for "&" and
// " &#8212; " for the em dash; everything else, "<", ">" and quotes included, as it is.
void EncodeHtmlEntities(std::string& s);

// s with every double quote replaced by "&quot;".
std::string EscapeQuotes(std::string_view s);

// Plain text for the page: "&", "<", ">", '"' and "'" written as entities.
std::string EscapeHtmlText(std::string_view s);

// Shown text for the page (a plain file's first line): as EscapeHtmlText, except that a
// character beyond 1252, which shown text carries as "&#N;" (Codec1252.h), stays that
// reference, so that the browser shows the character as the window and trvl do.
std::string EscapeShownText(std::string_view s);

// Text taken from a web page's source (a title, a description), whose character
// references the browser is meant to read: "<", ">", '"' and "'" written as entities,
// and every "&" that does not start a reference ("&name;", "&#digits;", "&#xhex;").
std::string EscapeHtmlSourceText(std::string_view s);

// A file: URL for an absolute path: "file://" and the path, or for a drive path
// ("C:\Docs\a b.txt") "file:///", the drive and the rest with "\" turned into "/". Every
// byte other than letters, digits, "-", ".", "_", "~" and "/" is percent-encoded.
std::string FileUrl(std::string_view path);

// An extract as the page shows it: "&quot;" taken back to a quote, the entities of
// EncodeHtmlEntities, numeric references restored, "&#151;" as "&#8212;", "&#160;" as
// "&nbsp;", quotes as "&quot;", "&amp;gt;" back to "&gt;". Any "<" or ">" other than
// those of "<b>" and "</b>" is written as "&lt;" or "&gt;".
std::string TransformExtractForHtml(std::string_view extract);

} // namespace trovella
