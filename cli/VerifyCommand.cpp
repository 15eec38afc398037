#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include "search/IndexVerification.h"

#include <cstdio>

namespace trovella::cli {

// INDEX: checks the index file, its data file and its companion through and through, and
// says what is wrong. 0 when all is in order, 1 when something is not.
int Verify(const Args& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fputs("usage: trvl verify INDEX\n", stderr);
        return 2;
    }
    const IndexVerification result = VerifyIndex(args[0]);
    for (const IndexFinding& finding : result.findings)
        std::fprintf(finding.fault ? stderr : stdout, "%s%s\n", finding.fault ? "trvl: " : "",
                     ShownName(finding.fault ? stderr : stdout, finding.text).c_str());
    return result.sound ? 0 : 1;
}

} // namespace trovella::cli
