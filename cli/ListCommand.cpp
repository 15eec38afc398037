#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"

#include "search/FileListing.h"
#include "search/IndexLoading.h"

#include <cstdio>

namespace trovella::cli {

namespace {

// The listing as one JSON document (JsonOutput.h).
std::string ListingJson(const std::string& indexFile, const LoadedIndex& index,
                        const FileListing& listing, ListOrder order) {
    JsonWriter json;
    json.BeginObject();
    json.PathMember("index", AbsolutePath(indexFile));
    json.Key("title").Text1252(index.Title());
    json.Key("order").Text(order == ListOrder::ByFolder ? "by_folder" : "alphabetical");
    // An index of one file is listed by a message alone.
    std::vector<std::string> files = listing.files;
    if (files.empty() && index.NumFiles() == 1)
        files.emplace_back(index.File(0));
    json.Key("count").Number(files.size());
    json.Key("files").PathObjects(files);
    json.EndObject();
    return json.Document();
}

} // namespace

// INDEX [--by-folder] [--json]: loads the index as the search window does (rebuilding its data
// file when needed) and prints the listing of "List indexed files". An index that is
// missing or cannot be read means the command cannot run (2), as for search, where 1
// means that nothing was found.
int List(const Args& args) {
    std::vector<std::string> paths;
    ListOrder order = ListOrder::Alphabetically;
    bool json = false;
    std::string problem;
    for (const std::string& a : args) {
        if (a == "--by-folder")
            order = ListOrder::ByFolder;
        else if (a == "--json")
            json = true;
        else if (a.size() > 1 && a[0] == '-' && problem.empty())
            problem = "unknown option '" + a + "'";
        else
            paths.push_back(a);
    }
    if (problem.empty() && paths.size() != 1)
        problem =
            paths.empty() ? "no index file given" : "one index file only, not '" + paths[1] + "'";
    if (problem.empty() && paths[0].empty())
        problem = "the index file's name is empty";
    if (!problem.empty())
        return UsageError(problem, "usage: trvl list INDEX [--by-folder] [--json]");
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
    if (json) {
        std::fputs(ListingJson(request.indexFile, index, listing, order).c_str(), stdout);
        return 0;
    }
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
