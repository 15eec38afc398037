#include "search/FileListing.h"

#include "base/Codec1252.h"
#include "base/QuickSort.h"
#include "base/Strings.h"

namespace trovella {

namespace {

// The folder keeps its trailing slash, and a path without one gives an empty folder: "a/x.txt"
// gives "a/", "x.txt" gives "".
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

} // namespace

FileListing ListIndexedFiles(const LoadedIndex& index, ListOrder order) {
    FileListing listing;
    const std::size_t n = index.NumFiles();
    // Only exactly one file takes the message path; an index of zero files still gets the full
    // listing, with "0 indexed files" in its caption.
    if (n == 1) {
        listing.message = std::string("Only one file was indexed:") + kCrLf +
                          Utf8To1252(std::string(index.File(0)));
        return listing;
    }
    listing.caption =
        std::string(order == ListOrder::ByFolder ? "Listing by folder" : "Alphabetical listing") +
        " of the filepaths of the " + std::to_string(n) + " indexed files";
    listing.notice = "The file(path)s given below are relative to the top folder "
                     "at the time the index file was created.  "
                     "Be sure to set the top folder to the one currently "
                     "containing the files to be searched.";
    listing.files = index.Files();
    if (order == ListOrder::Alphabetically)
        SortAscending(listing.files, 0, static_cast<std::int64_t>(n) - 1, 0, true);
    listing.separateFolders = order == ListOrder::ByFolder;
    listing.closing = "That's all.";
    return listing;
}

std::vector<std::string> ListingLines(const FileListing& listing) {
    std::vector<std::string> lines;
    lines.reserve(listing.files.size());
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        // Because i > 0 is checked, no blank line comes before the first path. For "a/x", "a/y",
        // "b/z" the lines are "a/x", "a/y", "", "b/z".
        if (listing.separateFolders && i > 0 &&
            FolderOf(listing.files[i]) != FolderOf(listing.files[i - 1]))
            lines.emplace_back();
        lines.push_back(listing.files[i]);
    }
    return lines;
}

std::string ListingText(const FileListing& listing) {
    std::string text = listing.notice + kCrLf + kCrLf;
    for (const std::string& line : ListingLines(listing))
        text += line + kCrLf;
    return text + kCrLf + listing.closing;
}

// Builds the listing of a loaded index's files and lays it out for display. ListIndexedFiles fills
// a FileListing from the index, sorting the paths alphabetically or keeping index order for the
// by-folder view. ListingLines and ListingText then turn that data into lines or one text, adding
// blank lines between folders when asked. ListLoadedIndex lists again when the companion had to be
// reloaded.
void ShowCannotListIndexedFiles(Host& host) {
    host.Message(std::string("Cannot list the files which were indexed") + kCrLf +
                     "because the index file could not be read.",
                 kListIndexedFilesCaption, MsgIcon::Exclamation, MsgButtons::Ok);
}

std::optional<FileListing> ListLoadedIndex(const IndexLoadRequest& request, Host& host,
                                           LoadedIndex& index, ListOrder order) {
    FileListing listing = ListIndexedFiles(index, order);
    // When the companion was reloaded, the first listing is dropped and the reloaded index is
    // listed.
    switch (ReloadIfCompanionDamaged(request, host, index)) {
    case CompanionReload::NotDamaged:
        return listing;
    case CompanionReload::Reloaded:
        return ListIndexedFiles(index, order);
    case CompanionReload::Failed:
        break;
    }
    return std::nullopt;
}

} // namespace trovella
