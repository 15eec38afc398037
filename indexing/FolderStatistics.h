#pragma once
// Counts of files and folders that the index window and the subfolder dialog show.
// Files and folders are those of the folder walk (FolderListing.h): a symbolic link to
// a file counts as a file, one to a folder is neither. Every file name counts; there
// is no name pattern.
//
// The counts return ok, or the failure to list the folder with the system's description
// ("Permission denied"): Unavailable when the folder does not exist, else an IoError.

#include "base/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

// The number of files lying directly in folder. With wantTotal, total gets the sum of
// their sizes in bytes and stopAtFirst ends the count at the first file (so count
// then only tells whether there is one); without it, total is left alone and
// stopAtFirst does nothing. On an error count is 0 (and total 0 when asked for).
Status CountMatchingFiles(const std::string& folder, bool stopAtFirst, bool wantTotal,
                          std::int64_t& count, double& total);

// The number of subfolders lying directly in folder; 0 on an error.
Status CountSubfolders(const std::string& folder, std::int64_t& count);

// The names of the subfolders lying directly in folder, in byte order; none on an
// error.
Status ListSubfolders(const std::string& folder, std::vector<std::string>& names);

// Counts the files of folder and of every folder below it, the folder's own files
// first, then each subfolder in byte order. With reset, count, total and errorNumber
// start from 0; without, they go on adding up. With sizes, total adds up the files'
// sizes in bytes. When limit is above 0 and count reaches it, limit becomes -2 and the
// count ends there. A folder that cannot be listed ends the count and leaves its error
// number (errno) in errorNumber.
void CountFilesInTree(bool reset, const std::string& folder, std::int64_t& count,
                      std::int32_t& limit, bool sizes, double& total, int& errorNumber);

} // namespace trovella
