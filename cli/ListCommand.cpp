#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include "search/FileListing.h"
#include "search/IndexLoading.h"

#include <cstdio>

namespace trovella::cli {

// INDEX [--by-folder]: loads the index as the search window does (rebuilding its data
// file when needed) and prints the listing of "List indexed files". An index that is
// missing or cannot be read means the command cannot run (2), as for search, where 1
// means that nothing was found.
int List(const Args& args) {
    std::vector<std::string> paths;
    ListOrder order = ListOrder::Alphabetically;
    bool unknownOption = false;
    for (const std::string& a : args) {
        if (a == "--by-folder")
            order = ListOrder::ByFolder;
        else if (a.size() > 1 && a[0] == '-')
            unknownOption = true;
        else
            paths.push_back(a);
    }
    if (unknownOption || paths.size() != 1 || paths[0].empty()) {
        std::fprintf(stderr, "usage: trvl list INDEX [--by-folder]\n");
        return 2;
    }
    CliHost host(MsgAnswer::Yes, false);
    IndexLoadRequest request;
    request.indexFile = paths[0];
    // The process ends with the listing: the companion is read in place.
    request.copyCompanion = false;
    LoadedIndex index;
    if (!LoadIndex(request, host, index)) {
        ShowCannotListIndexedFiles(host);
        return 2; // as search gives for an index it cannot load
    }
    const std::optional<FileListing> listed = ListLoadedIndex(request, host, index, order);
    if (!listed) {
        ShowCannotListIndexedFiles(host);
        return 2;
    }
    const FileListing& listing = *listed;
    if (!listing.message.empty()) {
        std::printf("%s\n", Shown1252(stdout, listing.message).c_str());
        return 0;
    }
    // Paths are printed as stored (the file system's encoding); the texts are 1252.
    std::printf("%s\n\n%s\n\n", Shown1252(stdout, listing.caption).c_str(),
                Shown1252(stdout, listing.notice).c_str());
    for (const std::string& line : ListingLines(listing))
        std::printf("%s\n", ShownName(stdout, line).c_str());
    std::printf("\n%s\n", Shown1252(stdout, listing.closing).c_str());
    return 0;
}

} // namespace trovella::cli
