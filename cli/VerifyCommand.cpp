#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include "search/IndexVerification.h"

#include <cstdio>

namespace trovella::cli {

// INDEX: checks the index file, its data file and its companion through and through, and
// says what is wrong. 0 when all is in order, 1 when something is not.
int Verify(const Args& args) {
    constexpr const char* kUsage = "usage: trvl verify INDEX";
    if (args.empty())
        return UsageError("no index file given", kUsage);
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-')
            return UsageError("unknown option '" + a + "'", kUsage);
    if (args.size() != 1)
        return UsageError("one index file only, not '" + args[1] + "'", kUsage);
    if (args[0].empty())
        return UsageError("the index file's name is empty", kUsage);
    const IndexVerification result = VerifyIndex(args[0]);
    for (const IndexFinding& finding : result.findings)
        std::fprintf(finding.fault ? stderr : stdout, "%s%s\n", finding.fault ? "trvl: " : "",
                     ShownName(finding.fault ? stderr : stdout, finding.text).c_str());
    return result.sound ? 0 : 1;
}

} // namespace trovella::cli
