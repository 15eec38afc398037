#pragma once
// The listing of the files recorded in a loaded index ("List indexed files" of the
// search window), as plain data for the large display window or a terminal to show:
// window caption, notice, the paths in order, whether a blank line separates folders,
// and the closing line.

#include "base/Host.h"
#include "search/IndexLoading.h"
#include "search/LoadedIndex.h"

#include <optional>

#include <string>
#include <vector>

namespace trovella {

// The caption of the listing button: the title of the listing's message boxes.
inline constexpr const char* kListIndexedFilesCaption = "List indexed files";

enum class ListOrder {
    Alphabetically, // sorted ignoring letter case
    ByFolder,       // index order (the folder walk keeps each folder's files together)
};

struct FileListing {
    // Set for an index of exactly one file: then no window is shown, only this message
    // ("Only one file was indexed:", CR LF, the path; information icon, title
    // kListIndexedFilesCaption), and the other fields are empty.
    std::string message;
    std::string caption; // the display window's caption
    std::string notice;  // shown first, followed by two line ends
    // The relative paths in display order, in the file system's encoding.
    std::vector<std::string> files;
    bool separateFolders = false; // a blank line between files of different folders
    std::string closing;          // "That's all.", after a blank line
};

// The listing of index's files in the given order. Texts other than the paths are
// Windows-1252.
FileListing ListIndexedFiles(const LoadedIndex& index, ListOrder order);

// ListIndexedFiles of index, loaded with request: when a damaged part of its companion was
// read, the index is loaded again (ReloadIfCompanionDamaged) and listed anew. nullopt
// when that load failed: its message was shown, and the caller shows that nothing can be
// listed.
std::optional<FileListing> ListLoadedIndex(const IndexLoadRequest& request, Host& host,
                                           LoadedIndex& index, ListOrder order);

// The paths as the display lays them out, one per line: with separateFolders an empty
// line before each path whose folder (the text up to its last "/") differs from the
// previous path's.
std::vector<std::string> ListingLines(const FileListing& listing);

// The text of the display window after the listing, without its size limit: the notice,
// two line ends, each line of ListingLines followed by CR LF, then CR LF and the
// closing line. Paths are copied unchanged.
std::string ListingText(const FileListing& listing);

// The message of the listing button when the index could not be loaded.
void ShowCannotListIndexedFiles(Host& host);

} // namespace trovella
