/*
 * Takes paths apart at the platform's separators and matches bare names against "*" and "?"
 * patterns. FoldAscii serves the lower-case option of the splitters and the case-blind matching.
 * MatchesWildcard splits both name and pattern at their last "." and gives each half to MatchPart,
 * which walks text and pattern side by side.
 */
#include "base/PathNames.h"

#include "base/Letters.h"
#include "base/Strings.h"

#include <algorithm>
#include <filesystem>

namespace trovella {

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
// On POSIX only "/" separates; otherwise both "\" and "/" do.
constexpr std::string_view kSeparators =
    kSeparator == '/' ? std::string_view("/") : std::string_view("\\/");

// Only A-Z change, so the bytes of UTF-8 characters stay as they are.
std::string FoldAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Whether text matches pattern, "*" and "?" wildcards only, with the first-occurrence
// rule for "*" (no backtracking).
bool MatchPart(std::string_view text, std::string_view pattern) {
    if (text == pattern || pattern.empty())
        return true;
    // Empty text is matched only by a pattern made wholly of "*".
    if (text.empty())
        return pattern.find_first_not_of('*') == std::string_view::npos;
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        if (j == pattern.size())
            return i == text.size();
        const char p = pattern[j];
        if (p == '?') {
            if (i == text.size())
                return false;
            ++i;
            ++j;
        } else if (p == '*') {
            // A "*" jumps to the first occurrence of the next non-wildcard pattern character. For
            // "abcbc" against "a*c": after "a", i=1; "c" is first found at 2, so i=2. The literal
            // "c" then moves i to 3, and the pattern ends with i=3, not 5, so the result is false.
            const std::size_t literal = pattern.find_first_not_of("*?", j);
            // When only wildcards follow, the rest of the text is accepted.
            if (literal == std::string_view::npos)
                return true;
            const std::size_t at = text.find(pattern[literal], i);
            if (at == std::string_view::npos)
                return false;
            i = at;
            ++j;
        } else {
            if (i == text.size() || text[i] != p)
                return false;
            ++i;
            ++j;
        }
    }
}

} // namespace

std::string FoldPathCase(std::string_view path) {
    std::string out(path);
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < n) {
            const unsigned char next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                out[i + 1] = static_cast<char>(next + 0x20);
                ++i;
            }
        }
    }
    return out;
}

bool IsPathSeparator(char c) {
    return kSeparators.find(c) != std::string_view::npos;
}

void EnsureTrailingSeparator(std::string& path) {
    if (path.empty())
        return;
    // Trailing separators are stripped and exactly one is put back.
    path = RemoveTrailingChars(path, kSeparators);
    path += kSeparator;
}

std::string FileExtension(std::string_view path, bool lower) {
    const std::size_t sep = path.find_last_of(kSeparators);
    const std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    const std::string_view ext = name.substr(dot + 1);
    return lower ? FoldAscii(ext) : std::string(ext);
}

std::string FileNamePart(std::string_view path, bool lower) {
    const std::size_t sep = path.find_last_of(kSeparators);
    if (sep == std::string_view::npos)
        return {};
    const std::string_view name = path.substr(sep + 1);
    return lower ? FoldAscii(name) : std::string(name);
}

std::string FolderPart(std::string_view path) {
    const std::size_t sep = path.find_last_of(kSeparators);
    if (sep == std::string_view::npos)
        return {};
    return std::string(path.substr(0, sep + 1));
}

bool MatchesWildcard(std::string_view name, std::string_view pattern, bool matchCase) {
    // A name holding a wildcard, ":" or a separator is not a bare name and matches nothing.
    if (name.find_first_of("\\:?*") != std::string_view::npos ||
        name.find_first_of(kSeparators) != std::string_view::npos)
        return false;
    pattern = TrimSpaces(pattern);
    if (pattern.empty())
        return true;

    const std::string foldedName = matchCase ? std::string(name) : FoldAscii(name);
    const std::string foldedPattern = matchCase ? std::string(pattern) : FoldAscii(pattern);
    const std::string_view n = foldedName;
    const std::string_view p = foldedPattern;

    const std::size_t nameDot = n.rfind('.');
    const std::size_t patternDot = p.rfind('.');
    std::string_view nameBase = n.substr(0, nameDot);
    std::string_view patternBase = p.substr(0, patternDot);
    std::string_view nameExt;
    std::string_view patternExt;
    // Trace "readme" against "*.*": the name has no dot, and the pattern's extension "*" is all
    // stars, so both extensions stay empty. Then "readme" is matched against "*", which succeeds.
    if (patternDot == std::string_view::npos) {
        if (nameDot != std::string_view::npos)
            return false;
    } else if (nameDot == std::string_view::npos) {
        // A name without extension matches only when the pattern's extension can be
        // empty.
        if (p.substr(patternDot + 1).find_first_not_of('*') != std::string_view::npos)
            return false;
    } else {
        nameExt = n.substr(nameDot + 1);
        patternExt = p.substr(patternDot + 1);
    }
    return MatchPart(nameBase, patternBase) && MatchPart(nameExt, patternExt);
}

} // namespace trovella
