/*
 * Prints the problem, shown as a name, and then the usage text on standard error, ending with a
 * newline, and returns 2.
 */
#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include <cstdio>

namespace trovella::cli {

int UsageError(const std::string& problem, const std::string& usage) {
    std::fprintf(stderr, "trvl: %s\n%s", ShownName(stderr, problem).c_str(), usage.c_str());
    if (!usage.empty() && usage.back() != '\n')
        std::fputc('\n', stderr);
    return 2;
}

} // namespace trovella::cli
