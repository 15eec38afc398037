#pragma once
// The texts of the subfolder selection dialog: one caption per subfolder telling what it
// holds, and the selection count.

#include <string>

namespace trovella {

// Name, two spaces and "(description)": the counts of the subfolder's own files and of
// its subfolders and, unless omitTotalFilesize or the subfolder holds nothing, the size
// of its files (of its whole tree when it has subfolders, counted over at most 100
// files: "over " then marks a size that stopped at that limit, or one of its own files
// only when the tree could not be read). A failed count gives the error text as the
// description. folder is the parent, ending with a separator.
std::string SubfolderCaption(const std::string& folder, const std::string& name,
                             bool omitTotalFilesize);

// The count label under the list: empty for fewer than 4 subfolders; else "No
// subfolders selected.", "One subfolder selected.", "All 12 subfolders selected." or
// "5 selected" CR LF "(of 12).".
std::string SubfolderSelectionCount(int ticked, int total);

// The text without the CR and LF characters at its end: the dialog's list of names
// without its last line end. Spaces stay, as they may end a folder's name.
std::string TrimTrailingLineEnds(std::string text);

} // namespace trovella
