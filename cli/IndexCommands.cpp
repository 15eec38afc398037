#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"

#include "base/FileSystemQueries.h"
#include "base/OrderedWork.h"
#include "base/ProgramTexts.h"
#include "base/QuickSort.h"
#include "indexing/Companion.h"
#include "indexing/IndexRun.h"

#include <cstdio>
#include <string_view>

namespace trovella::cli {

namespace {

// The file list as the large display window shows it while the listing is walked.
class StdoutListing : public ListingDisplay {
public:
    explicit StdoutListing(bool shown) : shown_(shown) {}
    void Show() override {}
    void Hide() override {}
    void OutputLine(const std::string& text) override {
        if (shown_)
            std::printf("%s\n", Shown1252(stdout, text).c_str());
    }
    // The path as trvl writes every path, not as far as the window's text can hold it.
    void OutputFile(std::int32_t number, const std::string& path) override {
        if (shown_)
            std::printf("%d. %s\n", static_cast<int>(number), ShownName(stdout, path).c_str());
    }
    bool IsVisible() const override { return true; }

private:
    bool shown_; // false while the JSON document is the output
};

// Parses the options and loads the program texts; returns 0 to go on, else the exit
// status.
int Prepare(const char* command, const Args& args, IndexOptions& options) {
    const bool listing = std::string_view(command) == "list-files";
    std::string error = ParseIndexOptions(args, options);
    if (error.empty() && !options.positional.empty())
        error = "unexpected argument '" + options.positional[0] + "'";
    if (error.empty() && options.json && !listing)
        error =
            std::string("--json is an option of list-files, search and list, not of ") + command;
    if (error.empty() && options.reread && listing)
        error = "--reread is an option of index, not of list-files";
    if (!error.empty())
        return UsageError(error, std::string("usage: trvl ") + command + " " +
                                     IndexOptionsSynopsis() +
                                     (listing ? " [--json]" : " [--reread]"));
    if (const Status texts = LoadProgramTexts("trvl.dat"); !texts.ok()) {
        std::fprintf(stderr, "trvl: %s\n", Shown1252(stderr, texts.message()).c_str());
        return 2;
    }
    // The run takes no more threads than the machine runs at once: more only wait.
    if (const unsigned usable = UsableThreads(); options.jobs > usable)
        std::fprintf(stderr,
                     "trvl: --jobs %u is more than the %u threads this machine runs at once; "
                     "the run takes %u\n",
                     options.jobs, usable, usable);
    // The walk passes over these without a word; say so before it starts.
    for (const std::string& linked : LinkedSubfolders(options.settings))
        std::fprintf(stderr,
                     "trvl: the subfolder %s is skipped: it is a symbolic link or lies below "
                     "one, and the walk does not follow links\n",
                     ShownName(stderr, linked).c_str());
    return 0;
}

// What the run left out of the user's tree, on standard error: a script's output stays
// the result, and the user still learns that the index is not the whole tree.
void ReportLeftOut(const IndexRunOutcome& out, bool links) {
    for (const std::string& folder : out.skippedFolders)
        std::fprintf(stderr, "trvl: the folder %s could not be read and was left out\n",
                     ShownName(stderr, folder).c_str());
    for (const std::string& file : out.skippedFiles)
        std::fprintf(stderr, "trvl: the file %s could not be read and was left out\n",
                     ShownName(stderr, file).c_str());
    for (const SkippedDocument& document : out.skippedDocuments)
        std::fprintf(stderr, "trvl: the document %s could not be read and was left out: %s\n",
                     ShownName(stderr, document.path).c_str(),
                     Shown1252(stderr, document.reason).c_str());
    for (const SkippedDocument& document : out.emptiedDocuments)
        std::fprintf(stderr,
                     "trvl: the document %s changed during the run and is indexed without its "
                     "words: %s\n",
                     ShownName(stderr, document.path).c_str(),
                     Shown1252(stderr, document.reason).c_str());
    for (const SkippedDocument& document : out.cutDocuments)
        std::fprintf(stderr,
                     "trvl: the document %s is too large to be indexed whole; only its first "
                     "part is indexed\n",
                     ShownName(stderr, document.path).c_str());
    if (links && out.skippedLinks > 0)
        std::fprintf(stderr, "trvl: %d symbolic link%s passed over: links are not followed\n",
                     static_cast<int>(out.skippedLinks), out.skippedLinks == 1 ? " was" : "s were");
}

} // namespace

int Index(const Args& args) {
    IndexOptions options;
    if (int status = Prepare("index", args, options))
        return status;
    FillIndexDefaults(options.settings);
    CliHost host(options.yes ? MsgAnswer::Yes : MsgAnswer::No,
                 !options.quiet && IsTerminal(stderr));
    RunControl control;
    IndexRunRequest request;
    request.settings = options.settings;
    request.jobs = options.jobs;
    request.rereadFiles = options.reread;
    const IndexRunOutcome out = StartIndexRun(request, host, control);
    host.EndProgress();
    if (!out.resultLine.empty())
        std::printf("%s\n", Shown1252(stdout, out.resultLine).c_str());
    // Users copy the files the result line names: the companion is the one that lets a
    // search and trvl verify tell a damaged index from a sound one.
    if (const std::string companion = CompanionPathFor(out.dataFilePath);
        out.end == IndexRunEnd::Completed && !companion.empty() && FileExists(companion))
        std::printf("Keep %s with the index file when you copy or move it: without it, damage "
                    "to the index cannot be detected.\n",
                    ShownName(stdout, companion.substr(companion.rfind('/') + 1)).c_str());
    ReportLeftOut(out, false);
    return out.end == IndexRunEnd::Completed ? 0 : 1;
}

int ListFiles(const Args& args) {
    IndexOptions options;
    if (int status = Prepare("list-files", args, options))
        return status;
    const bool json = options.json;
    CliHost host(MsgAnswer::Yes, false);
    RunControl control;
    StdoutListing listing(!json);
    IndexRunRequest request;
    request.settings = options.settings;
    request.jobs = options.jobs;
    request.listingMode = true;
    IndexRunOutcome out = RunIndex(request, host, control, &listing);
    ReportLeftOut(out, true);
    if (out.end != IndexRunEnd::Listed)
        return 1;
    // Then, as the window shows it at the end: sorted without regard to letter case,
    // and the closing message after a blank line.
    // A listing that left folders or files out is not the list a run would take from the
    // tree.
    const bool whole = out.skippedFolders.empty() && out.skippedFiles.empty();
    std::vector<std::string>& files = out.files;
    SortAscending(files, 0, static_cast<std::int64_t>(files.size()) - 1, 0, true);
    if (json) {
        JsonWriter document;
        document.BeginObject();
        document.PathMember("top_folder", options.settings.topFolder);
        document.Key("count").Number(files.size());
        document.Key("files").PathObjects(files);
        document.Key("skipped_folders").PathObjects(out.skippedFolders);
        document.Key("skipped_files").PathObjects(out.skippedFiles);
        document.EndObject();
        std::fputs(document.Document().c_str(), stdout);
        return whole ? 0 : 1;
    }
    std::printf("\n");
    for (const std::string& f : files)
        std::printf("%s\n", ShownName(stdout, f).c_str());
    std::printf("\n%s\n", Shown1252(stdout, GetText(TextId::ThatsAll)).c_str());
    return whole ? 0 : 1;
}

} // namespace trovella::cli
