/*
 * Answers the folder dialogs' counting questions by listing folders through ListFolder, so links
 * and anything that is neither a file nor a folder never count as either. The one-folder counts
 * list once and read the entry vectors; CountFilesInTree recurses through CountTree, which passes
 * count, limit, total and errorNumber by reference so several trees can be added together. Child
 * paths are built by appending names, so the folder passed down must end with "/".
 */
#include "indexing/FolderStatistics.h"

#include "indexing/FolderListing.h"

#include <filesystem>
#include <system_error>

namespace trovella {

namespace {

// An empty folder becomes "/"; one already ending in "/" comes back as it is.
std::string WithSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + '/';
}

// The file's size; 0 when it vanished since it was listed.
double SizeOf(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    return ec ? 0.0 : static_cast<double>(bytes);
}

// A folder that is not there is missing rather than refused.
Status ListingError(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory ? Status::Unavailable(ec.message())
                                                      : Status::IoError(ec.message());
}

// false when the count is to end (limit reached or an error).
bool CountTree(const std::string& folder, std::int64_t& count, std::int32_t& limit, bool sizes,
               double& total, int& errorNumber) {
    FolderEntries entries;
    // What was counted before the failing folder stays in count and total; returning false unwinds
    // every level without listing any further folder.
    if (const std::error_code ec = ListFolder(folder, entries)) {
        errorNumber = ec.value();
        return false;
    }
    for (const std::string& name : entries.files) {
        ++count;
        if (sizes)
            total += SizeOf(folder + name);
        // Checked after the size is added: with limit 3 and files a, b, c, count reaches 3 at c,
        // limit becomes -2 and no subfolder is entered; -2 also turns the check off on a later
        // call.
        if (limit > 0 && count >= limit) {
            limit = -2;
            return false;
        }
    }
    for (const std::string& name : entries.folders)
        if (!CountTree(folder + name + '/', count, limit, sizes, total, errorNumber))
            return false;
    return true;
}

} // namespace

Status CountMatchingFiles(const std::string& folder, bool stopAtFirst, bool wantTotal,
                          std::int64_t& count, double& total) {
    count = 0;
    if (wantTotal)
        total = 0;
    FolderEntries entries;
    if (const std::error_code ec = ListFolder(folder, entries))
        return ListingError(ec);
    // Without a total no file is looked at, so the listing's length is the count.
    if (!wantTotal) {
        count = static_cast<std::int64_t>(entries.files.size());
        return Status::Ok();
    }
    const std::string base = WithSeparator(folder);
    for (const std::string& name : entries.files) {
        ++count;
        total += SizeOf(base + name);
        // Breaking here leaves count at 1 and total at that one file's size.
        if (stopAtFirst)
            break;
    }
    return Status::Ok();
}

Status CountSubfolders(const std::string& folder, std::int64_t& count) {
    count = 0;
    FolderEntries entries;
    if (const std::error_code ec = ListFolder(folder, entries))
        return ListingError(ec);
    count = static_cast<std::int64_t>(entries.folders.size());
    return Status::Ok();
}

Status ListSubfolders(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    FolderEntries entries;
    if (const std::error_code ec = ListFolder(folder, entries))
        return ListingError(ec);
    names = std::move(entries.folders);
    return Status::Ok();
}

void CountFilesInTree(bool reset, const std::string& folder, std::int64_t& count,
                      std::int32_t& limit, bool sizes, double& total, int& errorNumber) {
    if (reset) {
        count = 0;
        total = 0;
        errorNumber = 0;
    }
    // CountTree's result is dropped: a stop shows only through limit and errorNumber.
    CountTree(WithSeparator(folder), count, limit, sizes, total, errorNumber);
}

} // namespace trovella
