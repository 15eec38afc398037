#pragma once
// The entries of one folder as the index run sees them: files and subfolders, each
// list in byte order of the names, so that the same tree always gives the same walk.
//
// Symbolic links are never followed, to folders or to files: following one could lead
// out of the top folder (to a secret shown in extracts) or round in a loop; they are only
// counted. Everything that is neither a regular file nor a folder (pipes, sockets,
// devices) is left out too: reading it could block or fail.

#include <string>
#include <system_error>
#include <vector>

namespace trovella {

struct FolderEntries {
    std::vector<std::string> files;   // names only, byte order
    std::vector<std::string> folders; // names only, byte order
    int links = 0;                    // symbolic links passed over
};

// Lists folder (with or without a trailing separator) into entries. Returns the error
// of opening or reading the folder (entries then empty), or an empty error code.
std::error_code ListFolder(const std::string& folder, FolderEntries& entries);

} // namespace trovella
