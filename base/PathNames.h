#pragma once
// Taking paths apart, and matching bare file names against wildcard patterns.
//
// Paths are in the file system's own encoding (UTF-8 on Linux) and use the
// platform's separator ("/" on Linux; "\" and "/" on Windows). Where a result is
// lower-cased on request, only the ASCII letters A-Z are folded: lower-casing the
// bytes of a UTF-8 name with the Windows-1252 tables would break its multi-byte
// characters.

#include <string>
#include <string_view>

namespace trovella {

// Whether c separates the parts of a path on this platform.
bool IsPathSeparator(char c);

// Ends a non-empty path with exactly one separator (any run of trailing separators
// becomes one: "/a//" -> "/a/", "/" stays "/"). The empty text stays empty.
void EnsureTrailingSeparator(std::string& path);

// The text after the last "." of the file name (the part after the last separator,
// or the whole text when there is none); "" when the name holds no ".". "a.b/readme"
// has no extension.
std::string FileExtension(std::string_view path, bool lower = false);

// The text after the last separator; "" when the text holds no separator (so a bare
// name gives "").
std::string FileNamePart(std::string_view path, bool lower = false);

// The text up to and including the last separator; "" when there is none.
std::string FolderPart(std::string_view path);

// Whether the bare file name matches pattern, a wildcard pattern with "*" (any run of
// characters) and "?" (one character, here one byte). Base name and extension (split
// at the last ".") are matched separately: "*.*" matches every bare name, "readme"
// included, and "*" matches only names without ".". A "*" stands for the characters
// up to the first occurrence of the next literal character of the pattern, with no
// second try ("abcbc" does not match "a*c"). A name holding a separator, ":", "?" or
// "*" matches nothing; the pattern is trimmed of spaces, and an empty pattern matches
// everything. Without matchCase, ASCII letters match either case.
bool MatchesWildcard(std::string_view name, std::string_view pattern, bool matchCase);

// The path with its letter case folded for comparisons that ignore case: the ASCII
// letters A-Z, and the Latin-1 capitals U+00C0-U+00DE written in UTF-8 (C3 80-C3 9E,
// except U+00D7 "x") become their small letters (C3 A0-C3 BE). Every other byte is
// kept, so multi-byte characters stay whole. Compare two paths ignoring case by
// comparing their folded forms; never open a folded path.
std::string FoldPathCase(std::string_view path);

} // namespace trovella
