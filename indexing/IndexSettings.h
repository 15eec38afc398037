#pragma once
// The eleven settings of an index project, as the index window holds them in its
// controls and as a ".usri" settings file stores them. The window copies its controls
// into this struct before a run; trvl fills it from a settings file and its options.
//
// Text values are kept exactly as the boxes hold them (untrimmed); the run trims and
// splits them itself. Paths are in the file system's encoding; titles and other texts
// are Windows-1252.

#include <string>

namespace trovella {

struct IndexSettings {
    std::string projectName;       // txbProjectName: at most 17 characters
    std::string title;             // txbTitle
    std::string excludedFilepaths; // txbExcludedFilepaths: strings separated by commas
    std::string outputFolder;      // txbOutputFolder: full path ending with a separator
    std::string topFolder;         // txbTopFolder: full path ending with a separator
    std::string excludedFiles;     // txbExcludedFiles: one relative path per line (CR LF)
    std::string includedFolders;   // txbIncludedFolders: one relative folder per line (CR LF)
    std::string minimumFilesize = "1000";  // txbMinimumFilesize: the run takes its leading number
    int excludeFilesInTopFolder = 0;       // chkExcludeFilesInTopFolder: 0, 1 (2 = greyed)
    int includeSubfoldersOfSubfolders = 0; // chkIncludeSubfoldersOfSubfolders
    int excludeSpecialLetters = 1;         // chkExcludeSpecialLetters
};

} // namespace trovella
