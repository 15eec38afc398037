#pragma once
// The twelve settings of an index project, as the index window holds them in its
// controls and as a ".usri" settings file stores them. The window copies its controls
// into this struct before a run; trvl fills it from a settings file and its options.
//
// Text values are kept exactly as the boxes hold them (untrimmed); the run trims and
// splits them itself. Paths are in the file system's encoding; titles and other texts
// are Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovella {

// The largest minimum file size: the run holds it in 32 bits.
inline constexpr std::int64_t kMaxMinimumFilesize = 2147483647;

// Whether text is a minimum file size a run takes as it stands: digits only, a whole
// number of bytes from 0 to kMaxMinimumFilesize. The run, the settings files and trvl
// all judge the box by this.
inline bool IsMinimumFilesize(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    if (text.size() > 10)
        return false;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value <= kMaxMinimumFilesize;
}

struct IndexSettings {
    std::string projectName;               // at most 17 characters
    std::string title;                     // the index's title
    std::string excludedFilepaths;         // strings separated by commas
    std::string outputFolder;              // full path ending with a separator
    std::string topFolder;                 // full path ending with a separator
    std::string excludedFiles;             // one relative path per line (CR LF)
    std::string includedFolders;           // one relative folder per line (CR LF)
    std::string minimumFilesize = "1000";  // bytes; blank: no minimum
    int excludeFilesInTopFolder = 0;       // check box: 0, 1 (2 = greyed)
    int includeSubfoldersOfSubfolders = 0; // check box: 0, 1 (2 = greyed)
    int excludeSpecialLetters = 1;         // check box: 0, 1
    // Read PDF, OpenDocument, Office Open XML and EPUB files for their text. Off unless
    // asked for: a settings file written before the option existed says nothing of it,
    // and its project must give the index it gave then.
    int includeDocuments = 0; // check box: 0, 1
};

} // namespace trovella
