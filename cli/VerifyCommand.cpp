#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include "search/IndexVerification.h"

#include <cstdio>

namespace trovella::cli {

// INDEX: checks the index file, its data file and its companion through and through, and
// says what is wrong. 0 when all is in order, 1 when something is not or the index file
// cannot be proven whole (without the companion its index run wrote).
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
    for (const IndexFinding& finding : result.findings) {
        const bool told = finding.fault || finding.unproven;
        std::FILE* out = told ? stderr : stdout;
        std::fprintf(out, "%s%s\n", told ? "trvl: " : "", ShownName(out, finding.text).c_str());
    }
    return result.sound && result.proven ? 0 : 1;
}

} // namespace trovella::cli
