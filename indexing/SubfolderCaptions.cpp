/*
 * Builds the subfolder dialog's captions. SubfolderDescription counts a subfolder's own files and
 * its subfolders, then adds a size taken from its own files or from a limited walk of its tree.
 * The other two helpers shape the selection label and the list of names.
 */
#include "indexing/SubfolderCaptions.h"

#include "base/NumberFormat.h"
#include "indexing/FolderStatistics.h"

#include <cstdint>

namespace trovella {

namespace {

constexpr std::int32_t kTreeSizeFileLimit = 100;

// Zero and one take their fixed texts, so the many form always follows a grouped number of at
// least 2.
std::string CountText(std::int64_t n, const char* none, const char* one, const char* many) {
    if (n == 0)
        return none;
    if (n == 1)
        return one;
    return GroupDigits(n) + many;
}

} // namespace

std::string SubfolderDescription(const std::string& folder, const std::string& name,
                                 bool omitTotalFilesize) {
    const std::string path = folder + name + "/";
    std::int64_t files = 0;
    double ownSize = 0;
    Status counted = CountMatchingFiles(path, false, true, files, ownSize);
    std::int64_t subfolders = 0;
    if (counted.ok())
        counted = CountSubfolders(path, subfolders);
    // Either count failing replaces the whole caption with its message, and the subfolder count is
    // not tried after a failed file count.
    if (!counted.ok())
        return counted.message();
    std::string description = CountText(files, "no files and ", "1 file and ", " files and ") +
                              CountText(subfolders, "no subfolders", "1 subfolder", " subfolders");
    if (omitTotalFilesize || files + subfolders == 0)
        return description;
    std::string size;
    if (subfolders == 0) {
        size = FormatSize(ownSize, 1);
    } else {
        std::int64_t count = 0;
        std::int32_t limit = kTreeSizeFileLimit;
        double total = 0;
        int errorNumber = 0;
        // limit starts at 100 and is passed by reference. If it is -2 after the walk, the walk
        // stopped at that limit, so the total is only a lower bound.
        CountFilesInTree(true, path, count, limit, true, total, errorNumber);
        if (errorNumber != 0)
            size = "over " + FormatSize(ownSize, 1);
        else if (limit == -2)
            size = "over " + FormatSize(total, 1);
        else
            size = FormatSize(total, 1);
    }
    return description + ", " + size;
}

std::string SubfolderSelectionCount(int ticked, int total) {
    if (total < 4)
        return {};
    if (ticked == 0)
        return "No subfolders selected.";
    if (ticked == 1)
        return "One subfolder selected.";
    if (ticked == total)
        return "All " + std::to_string(total) + " subfolders selected.";
    return GroupDigits(ticked) + " selected (of " + GroupDigits(total) + ").";
}

std::string TrimTrailingLineEnds(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace trovella
