#pragma once
// The walk over the folders an index run takes in: the top folder's own files (unless
// they are excluded), then, when subfolders are included, each included subfolder in
// turn, depth first. Within a folder, files come before subfolders and both in byte
// order of their names; symbolic links to folders are not followed (FolderListing.h).
//
// The run calls the walk twice. The counting pass tests every file and hands on the
// accepted ones with their line mode; the indexing pass hands on every file of the
// walked folders untested, for the run to look up in what the counting pass accepted.

#include "base/FileStamp.h"
#include "base/Host.h"
#include "indexing/SelectionRules.h"
#include "indexing/TextFileCheck.h"

#include <cstdint>
#include <functional>
#include <string>

namespace trovella {

enum class WalkPass { Counting, Indexing };

// Receives one file: its full path, its stamp (size in bytes among it) and, in the
// counting pass, how it is read (line mode 1, 2, 3 and its encoding, or its document
// kind; line mode 0 in the indexing pass).
// Returns false to end the walk.
using WalkFileHandler =
    std::function<bool(const std::string& path, const FileStamp& stamp, const TextFileType& type)>;

// What the text-file check said of files in an earlier run: a file whose stamp has not
// changed since is not examined again.
class FileCheckMemory {
public:
    virtual ~FileCheckMemory() = default;
    // The check's result for the file with this stamp (line mode and encoding, or the
    // rejecting result as the line mode); false when it is not known.
    virtual bool Recall(const std::string& path, const FileStamp& stamp, TextFileType& type) = 0;
    // The check's result for the file, as it was just made.
    virtual void Remember(const std::string& path, const FileStamp& stamp,
                          const TextFileType& type) = 0;
};

struct WalkResult {
    // "" when the walk went through or was stopped; otherwise the system's description
    // of the error that ended it (the top folder could not be listed).
    std::string error;
    // The folder the error concerns, in the file system's encoding.
    std::string errorFolder;
    // Ended early: by the handler, or by a stop or abort request.
    bool stopped = false;
    // Counting pass: files that passed every test but were left out because their
    // path relative to the top folder cannot be stored in the index text
    // (IsStorableRelativePath).
    std::int32_t skippedForName = 0;
    // Subfolders that could not be listed (unreadable, or gone): the walk went on without
    // them. Full paths ending with "/", in the file system's encoding, in walk order.
    std::vector<std::string> skippedFolders;
    // Counting pass: files that could not be read, or not even looked at (a path longer
    // than the system takes), that would otherwise have been tested: the walk went on
    // without them. Full paths, in the file system's encoding, in walk order.
    std::vector<std::string> skippedFiles;
    // Symbolic links met in the folders walked (not followed).
    std::int32_t skippedLinks = 0;
};

// Walks the folders that rules select. Counting pass: a file is accepted when it is
// not an excluded file, holds no excluded filepath string, is a text file (or a document
// taken by its kind) and is large enough (tested in this order). After every file met, and after
// every subfolder, the walk lets the host yield and ends when control asks it to stop. A file that
// vanishes while the walk looks at it is passed over; one that cannot be read is left out and
// named (skippedFiles); the top folder, when it cannot be listed, ends the walk with its error.
// memory, when given, answers for the text-file check of unchanged files and learns the results of
// the others.
WalkResult WalkFiles(const SelectionRules& rules, WalkPass pass, const WalkFileHandler& onFile,
                     const RunControl& control, Host& host, FileCheckMemory* memory = nullptr);

} // namespace trovella
