#pragma once
// The entries of one folder as the index run sees them: files and subfolders, each
// list in byte order of the names, so that the same tree always gives the same walk.
//
// A symbolic link to a folder is never a subfolder: following it could lead out of the
// top folder or round in a loop. A symbolic link to a regular file counts as that file.
// Links that lead nowhere (dangling, looping) and everything that is neither a regular
// file nor a folder (pipes, sockets, devices) are left out: reading them could block
// or fail.

#include <string>
#include <system_error>
#include <vector>

namespace trovella {

struct FolderEntries {
    std::vector<std::string> files;   // names only, byte order
    std::vector<std::string> folders; // names only, byte order
};

// Lists folder (with or without a trailing separator) into entries. Returns the error
// of opening or reading the folder (entries then empty), or an empty error code.
std::error_code ListFolder(const std::string& folder, FolderEntries& entries);

} // namespace trovella
