#pragma once
// The texts of the subfolder selection dialog: for each subfolder what it holds, and the
// selection count.

#include <string>

namespace trovella {

// What the subfolder folder + name holds, as its caption tells it in parentheses after
// the name: the counts of its own files and of its subfolders and, unless
// omitTotalFilesize or the subfolder holds nothing, the size of its files (of its whole
// tree when it has subfolders, counted over at most 100 files: "over " then marks a
// size that stopped at that limit, or one of its own files only when the tree could not
// be read). A failed count gives the error text instead. folder is the parent, ending
// with a separator. Engine text (Windows-1252: the digit grouping may hold a no-break
// space), unlike the name, which is in the file system's encoding: the two are joined
// only when each has been converted from its own encoding.
std::string SubfolderDescription(const std::string& folder, const std::string& name,
                                 bool omitTotalFilesize);

// The count label under the list: empty for fewer than 4 subfolders; else "No
// subfolders selected.", "One subfolder selected.", "All 12 subfolders selected." or
// "5 selected (of 12).".
std::string SubfolderSelectionCount(int ticked, int total);

// The text without the CR and LF characters at its end: the dialog's list of names
// without its last line end. Spaces stay, as they may end a folder's name.
std::string TrimTrailingLineEnds(std::string text);

} // namespace trovella
