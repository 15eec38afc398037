// trvl: the command-line front end over the Trovella engine.

#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/TerminalText.h"

#include "base/ProgramVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One entry per command. The name is compared exactly with argv[1], the synopsis is one line of
// the help, and run receives the arguments that follow the command name.
struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const trovella::cli::Args&);
};

// This order is both the order of the help listing and the order of lookup. The names are
// distinct, so at most one entry matches.
const Command kCommands[] = {
    {"index", "index [OPTIONS]                     index a folder tree (OPTIONS below)",
     trovella::cli::Index},
    {"list-files", "list-files [OPTIONS] [--json]       list the files an index run would take",
     trovella::cli::ListFiles},
    {"list", "list INDEX [--by-folder] [--json]   list the files recorded in an index file",
     trovella::cli::List},
    {"search", "search INDEX --top DIR WORDS...     search an index (trvl search --help)",
     trovella::cli::Search},
    {"verify", "verify INDEX                        check an index, its data file and companion",
     trovella::cli::Verify},
    {"squeeze", "squeeze SRC DST [--replace]         compress a file into the squeeze format",
     trovella::cli::Squeeze},
    {"unsqueeze", "unsqueeze SRC DST                   restore a file compressed by squeeze",
     trovella::cli::Unsqueeze},
    {"settings", "settings write FILE.usri [OPTIONS]  write an index settings file",
     trovella::cli::Settings},
};

void PrintHelp(std::FILE* to) {
    std::fputs("usage: trvl COMMAND [ARGS]\n       trvl --version\n\ncommands:\n", to);
    for (const Command& c : kCommands)
        std::fprintf(to, "  %s\n", c.synopsis);
    // The same synopsis text appears in the settings command's usage message.
    std::fprintf(to, "\nOPTIONS of index, list-files and settings write:\n    %s\n",
                 trovella::cli::IndexOptionsSynopsis());
    std::fputs("\n--documents also reads PDF, OpenDocument (.odt .ods .odp .ott), Office Open XML\n"
               "(.docx .xlsx .pptx) and EPUB files for their text; a document that cannot be\n"
               "read is named on standard error and left out.\n"
               "--all-subfolders takes every subfolder of the top folder with all of theirs.\n"
               "index without --name is named after the top folder (--title the same), and\n"
               "without --out it writes to the current folder.\n"
               "\n--json (search, list, list-files) prints one JSON document instead of the text;\n"
               "trvl search --help and man trvl describe it.\n",
               to);
    std::fputs(
        "\nA command prints its result on standard output and its messages on standard\n"
        "error. Exit status: 0 success, 1 the operation failed (search: nothing found),\n"
        "2 bad usage or the command cannot run (such as an index file that cannot be read).\n",
        to);
}

} // namespace

int main(int argc, char** argv) {
    // --version counts only as the sole argument. "trvl --version x" falls through to the
    // unknown-command message.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        const std::string version(trovella::kProgramVersion);
        std::printf("trvl (Trovella) %s\n", version.c_str());
        return 0;
    }
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        // With no arguments at all, the help goes to standard error and the status is 2 (bad
        // usage). Help asked for goes to standard output with status 0.
        PrintHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // search has a help page of its own; the others are described by the overview.
        if (argc == 3 && std::strcmp(c.name, "search") != 0 &&
            (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
            PrintHelp(stdout);
            return 0;
        }
        // The command's arguments start after its name and may be empty.
        return c.run(trovella::cli::Args(argv + 2, argv + argc));
    }
    // The unknown name is echoed through ShownName, so control bytes in it are shown visibly on a
    // terminal.
    std::fprintf(stderr, "trvl: unknown command '%s'\n\n",
                 trovella::ShownName(stderr, argv[1]).c_str());
    PrintHelp(stderr);
    return 2;
}
