// trvl: the command-line front end over the Trovella engine.

#include "cli/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const trovella::cli::Args&);
};

const Command kCommands[] = {
    {"squeeze", "squeeze SRC DST [--replace]   compress a file into the squeeze block format",
     trovella::cli::Squeeze},
    {"unsqueeze", "unsqueeze SRC DST             restore a file compressed by squeeze",
     trovella::cli::Unsqueeze},
    {"settings", "settings write FILE.usri [OPTIONS]  write an index settings file (see index)",
     trovella::cli::Settings},
};

void PrintHelp(std::FILE* to) {
    std::fputs("usage: trvl COMMAND [ARGS]\n\ncommands:\n", to);
    for (const Command& c : kCommands)
        std::fprintf(to, "  %s\n", c.synopsis);
    std::fputs("\nA command prints its result on standard output and its messages on standard\n"
               "error. Exit status: 0 success, 1 the operation failed, 2 bad usage.\n",
               to);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(trovella::cli::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "trvl: unknown command '%s'\n\n", argv[1]);
    PrintHelp(stderr);
    return 2;
}
