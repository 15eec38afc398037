#pragma once
// The list work behind the index window's exclusion editing: the lookup of a chosen file
// among the excluded files, and the filepath strings as their editor shows them and as
// it hands them back.

#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// Whether text is one of list[first..first+count-1] (ignoring letter case unless
// caseSensitive). With sorted, the list is taken as sorted by its accent-folded,
// lower-cased text (in both modes), and the search ends at the first entry that sorts
// after text; an entry of accented letters may then be missed. False for an empty text
// or count 0.
bool IsInList(std::string_view text, const std::vector<std::string>& list, int first, int count,
              bool sorted, bool caseSensitive);

// The comma-separated filepath strings as the editor's box shows them: trimmed, sorted
// without regard to letter case, one per line (CR LF between them, empty pieces as empty
// lines). "" for an empty text.
std::string FilepathExclusionsForEditing(std::string_view filepaths);

// The editor's box (CR LF between lines) back as the strings of the index window: each
// "\" becomes "/", blank lines go, the lines are trimmed and sorted without regard to
// letter case, later duplicates (letter case ignored) go, and the rest are joined with
// ", ".
std::string ConfirmedFilepathExclusions(std::string_view boxText);

} // namespace trovella
