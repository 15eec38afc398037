/*
 * Converts exclusion lists between the index window's comma-separated form and the editor's
 * one-per-line form, and looks a text up in a slice of a list. IsInList can stop early when the
 * list is sorted.
 */
#include "indexing/ExclusionEditing.h"

#include "base/Letters.h"
#include "base/Lists.h"
#include "base/QuickSort.h"
#include "base/Strings.h"
#include "base/TextArrays.h"

#include <cstdint>

namespace trovella {

bool IsInList(std::string_view text, const std::vector<std::string>& list, int first, int count,
              bool sorted, bool caseSensitive) {
    // A negative first would wrap round in the size_t casts below, so it is refused here.
    if (text.empty() || count <= 0 || first < 0)
        return false;
    // The list's order ignores letter case however the entries are compared: an exact
    // search that ended at the first entry sorting after text in byte order would stop
    // at "a.txt" before reaching "B.txt".
    const auto sortKey = [](std::string_view s) { return LowerCase(FoldToAscii(s)); };
    // Each key is built once, and only in the mode that needs it.
    const std::string key = sorted ? sortKey(text) : std::string();
    const std::string lowerText = caseSensitive ? std::string() : LowerCase(text);
    // The end is clamped to the list, so first 3 with count 10 on 5 entries checks entries 3 and 4
    // only.
    const std::size_t end =
        std::min(list.size(), static_cast<std::size_t>(first) + static_cast<std::size_t>(count));
    for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i) {
        // An entry whose key sorts after text's key ends the search with false, before that entry
        // is compared.
        if (sorted && key < sortKey(list[i]))
            return false;
        if (caseSensitive ? list[i] == text : LowerCase(list[i]) == lowerText)
            return true;
    }
    return false;
}

std::string FilepathExclusionsForEditing(std::string_view filepaths) {
    std::vector<std::string> pieces;
    const int count = SplitList(filepaths, ",", 0, pieces, true);
    if (count == 0)
        return {};
    // SortAscending takes the first and last index, so count - 1 is the last; one piece needs no
    // sort.
    if (count > 1)
        SortAscending(pieces, 0, count - 1, 0, true);
    return JoinList(pieces, kCrLf, false, 0, count - 1);
}

std::string ConfirmedFilepathExclusions(std::string_view boxText) {
    std::string text(boxText);
    // Backslashes become slashes before the sort, so "a\b" and "a/b" are then seen as duplicates.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    std::vector<std::string> lines;
    const int count = SplitLines(text, lines, LetterFold::None);
    if (count == 0)
        return {};
    if (count > 1)
        SortAscending(lines, 0, count - 1, 0, true);
    const std::int64_t last = RemoveDuplicates(lines, true, 0, count - 1, true);
    // A negative last index leaves nothing to join.
    if (last < 0)
        return {};
    return JoinList(lines, ", ", false, 0, last);
}

} // namespace trovella
