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
        // it. Links are not followed, to files no more than to folders: a link could lead
        // out of the top folder (to a secret, or into a loop).
        std::error_code typeError;
        const fs::file_type type = entry.symlink_status(typeError).type();
        if (typeError)
            continue; // gone since it was listed
        if (type == fs::file_type::symlink)
            ++entries.links;
        else if (type == fs::file_type::regular)
            entries.files.push_back(entry.path().filename().string());
        else if (type == fs::file_type::directory)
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
