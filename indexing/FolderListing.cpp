#include "indexing/FolderListing.h"

#include <algorithm>
#include <filesystem>

namespace trovella {

namespace fs = std::filesystem;

std::error_code ListFolder(const std::string& folder, FolderEntries& entries) {
    entries.files.clear();
    entries.folders.clear();
    entries.links = 0;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        // The type comes from the directory listing itself where the file system gives
        // it: an entry whose path is too long to be looked at by name still has one. Links
        // are not followed, to files no more than to folders: a link could lead out of the
        // top folder (to a secret, or into a loop).
        std::error_code typeError;
        const bool link = entry.is_symlink(typeError);
        if (typeError) {
            // Gone since it was listed; or there, but its type cannot be had: then it is
            // listed as a file, for the walk to name it as one it cannot read.
            if (typeError != std::errc::no_such_file_or_directory)
                entries.files.push_back(entry.path().filename().string());
            continue;
        }
        if (link)
            ++entries.links;
        else if (entry.is_regular_file(typeError))
            entries.files.push_back(entry.path().filename().string());
        else if (entry.is_directory(typeError))
            entries.folders.push_back(entry.path().filename().string());
    }
    if (ec) {
        entries.files.clear();
        entries.folders.clear();
        return ec;
    }
    // std::string compares bytes as unsigned values: plain byte order.
    std::sort(entries.files.begin(), entries.files.end());
    std::sort(entries.folders.begin(), entries.folders.end());
    return {};
}

} // namespace trovella
