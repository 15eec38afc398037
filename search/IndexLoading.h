#pragma once
// Loading an index file for the search: the name check of the index-file button, the
// file list and lexicon, and the data file beside the index, reused when its stamp
// matches the text (then the occurrence rows are never decompressed) and otherwise
// rebuilt from the whole text, decompressed into a temporary text copy.
//
// Every text the search window shows while loading (messages with their titles and
// icons, the searchable-words and title labels, the results box) goes through the host
// word for word: the fields Field::SearchableWords, Field::IndexTitle and
// Field::SearchResults (the results box).

#include "base/Host.h"
#include "base/OutputFile.h"
#include "base/Status.h"
#include "search/LoadedIndex.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace trovella {

// What marks an index file name.
inline constexpr std::string_view kIndexFileMark = "_index.trvl";
// The folder of the temporary text copy under the user's data folder.
inline constexpr const char* kTextCopyFolder = "Quillon Systems";

// Whether path names an index file: its file name (the part after the last separator)
// contains "_index.trvl", case-sensitively and anywhere ("x_index.trvl.bak" does,
// "x_INDEX.trvl" does not). Only the file name is looked at, so that the data file
// always lies in the index file's own folder.
bool IsIndexFileName(std::string_view path);

// The check of a name chosen with the index-file button (trimmed of spaces by the
// caller): true when IsIndexFileName; otherwise shows "Index file names must end in
// '_index.trvl'." (title "Invalid input", exclamation icon) and returns false.
bool CheckIndexFileName(std::string_view path, Host& host);

// The data file of an index file: the path up to the first "_index.trvl" of its file
// name, followed by "_data.trvl". "" when IsIndexFileName(indexFile) is false.
std::string DataFilePathFor(const std::string& indexFile);

// Where the index text is decompressed to: a name used by no other process or call, in
// the folder "Quillon Systems" of the user's data folder (created when missing; the
// system's temporary folder when the user has no data folder).
std::string TextCopyPathFor(const std::string& indexFile);

// Where the data file of an index in a folder that takes no new files (a CD, a shared
// folder) is kept: in the user's cache folder, under a name that tells indexes of the
// same name in different folders apart.
std::string CachedDataFilePathFor(const std::string& indexFile);

// Decompresses the index file into textCopy (the caller deletes it). ok; or, with code 0,
// the squeeze library cannot be loaded or cannot allocate its buffers; or, with code
// below 0, the decompression's error (the file is incomplete or corrupted).
Status DecompressIndexFile(const std::string& indexFile, const std::string& textCopy,
                           std::int32_t& code);

// The free-space query used before a data file is built: returns 0 and sets freeBytes
// (bytes available to the user on the file system of path), or -1 when it cannot tell.
using FreeSpaceQuery = int (*)(const std::string& path, double& freeBytes, double& totalBytes);

struct IndexLoadRequest {
    std::string indexFile;                      // full path of the index file
    std::string searchButtonCaption = "Search"; // title of the missing-file message
    // Where the data file is written; nullptr means the real file system.
    FileSystem* fileSystem = nullptr;
    // nullptr means GetFreeSpace (shell/DiskProc.h).
    FreeSpaceQuery freeSpace = nullptr;
    // Read the companion into memory rather than map it: a window keeps its index for
    // as long as it is open, and must not depend on the file staying as it is.
    bool copyCompanion = true;
    // Look for a companion; false loads from the index file and writes a new one.
    bool useCompanion = true;
    // Its stop request ends a wait for another search of the index (then the load fails
    // without a message); nullptr: none.
    const RunControl* control = nullptr;
};

// Why a load or a search of an index that an index run is replacing now is refused.
inline constexpr const char* kIndexBeingWrittenText =
    "Another run of the program is writing this index or its data file now.  Try again when "
    "it has finished.";

// How long a search waits for another search that writes the data file of the same index
// (or its companion) before it gives up: building a large index's data file takes a
// minute or two.
inline constexpr std::chrono::minutes kLongestWaitForSearch{10};
// Why it gave up.
inline constexpr const char* kOtherSearchWritingText =
    "Another search is still creating the data file of this index.  Try again when it has "
    "finished.";

// The whole load. True when the index is usable (file list and lexicon read, data file
// valid); index then holds it. False after a message: index is left as it was, and only
// the texts of the failure are set (Field::SearchableWords for errors of the index text,
// Field::SearchResults for a failed data file).
//
// An index whose companion (Companion.h) belongs to it is read from the companion, and
// its index file is not read at all while the data file matches. Otherwise the whole
// index file is decompressed into the temporary text copy, which is always deleted (every
// message and error code is the decompression's), and read to its last row: the
// companion built from it holds the checksum of every row, and is kept beside the data
// file for the next load (not while an index run holds the files). A companion without
// row checks is passed by: a search reads only rows it can check.
//
// The data file is left open in index as the load checked it (LoadedIndex::OpenDataFile),
// and a search reads its rows from there, never by name again.
//
// Messages: a name that CheckIndexFileName refuses; a missing index file ("The index
// file does not exist." CR LF "Perhaps it has not yet been created by the index
// module.", exclamation, the search button's caption as title); something other than a
// regular file at its place (IndexNotAFileText, likewise); buffers that cannot be
// allocated; a decompression error with its code; an unreadable file list or lexicon;
// too little disk space for the data file; a data file that cannot be written; rows
// that are not as an index run writes them ("Error when reading the occurrence rows: ",
// or "Error when creating data file: " while the data file is made from them); an index
// file that was changed or damaged after its companion was written (CompanionMismatchText,
// title "Error", critical); an index run that holds the files (kIndexBeingWrittenText). A
// search that finds another search writing the data file (or the companion) waits for it,
// with the results box saying so, and then takes what it wrote; it gives up after
// kLongestWaitForSearch (kOtherSearchWritingText) and ends without a message when stopped.
// On success Field::SearchableWords reads "There are N searchable words in M files." ("in
// one file." for one file) and Field::IndexTitle holds the index's title.
bool LoadIndex(const IndexLoadRequest& request, Host& host, LoadedIndex& index);

// The reading step of the load: reads the decompressed index text at textCopy into
// index (whose dataFile must be set) to its last row, then reuses or rebuilds the data
// file and opens it. Returns ok, or the failure whose message LoadIndex shows. Shows the
// disk-space message itself. mark is the index file's (Companion.h). An index that holds
// the companion of its index run keeps it, and the rows of the text must match the
// companion's checksums.
Status ReadIndexFile(const std::string& textCopy, const IndexLoadRequest& request, Host& host,
                     LoadedIndex& index, const IndexFileMark& mark);

// After index was read for a search or a listing: when a part of its companion turned
// out damaged, loads the index again from its index file (which
// makes a new companion): the caller then does its work again.
// Failed: the index could not be loaded again (its message was shown); the caller shows
// nothing of what it read.
enum class CompanionReload { NotDamaged, Reloaded, Failed };
CompanionReload ReloadIfCompanionDamaged(const IndexLoadRequest& request, Host& host,
                                         LoadedIndex& index);

// The message of an index file path where kind (NotRegularFileKind) lies: "The index file "
// + shownPath + " is " + kind + ", not a regular file."
std::string IndexNotAFileText(const std::string& shownPath, const std::string& kind);

// The message of an index file that does not match its companion.
std::string CompanionMismatchText(const std::string& indexFile);

// The space a data file of rowWidth x numWords bytes and its stamp needs; false when
// the product cannot be represented (the load then fails with "Overflow").
bool DataFileNeed(std::uint64_t rowWidth, std::uint64_t numWords, std::uint64_t& need);

} // namespace trovella
