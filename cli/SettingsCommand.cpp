#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/TerminalText.h"

#include "indexing/IndexSettingsFile.h"

#include <cstdio>

namespace trovella::cli {

// settings write FILE.usri [options]: a settings file made from the defaults (or
// --settings) and the options, byte for byte as the index window saves it.
int Settings(const Args& args) {
    if (args.empty() || args[0] != "write") {
        std::fprintf(stderr, "usage: trvl settings write FILE.usri %s\n", IndexOptionsSynopsis());
        return 2;
    }
    IndexOptions options;
    const std::string error = ParseIndexOptions(Args(args.begin() + 1, args.end()), options);
    if (!error.empty() || options.positional.size() != 1) {
        std::fprintf(stderr, "trvl: %s\nusage: trvl settings write FILE.usri %s\n",
                     error.empty() ? "settings write needs one file name"
                                   : ShownName(stderr, error).c_str(),
                     IndexOptionsSynopsis());
        return 2;
    }
    const Status failure = WriteIndexSettings(options.positional[0], options.settings);
    if (!failure.ok()) {
        std::fprintf(stderr, "trvl: %s\n", Shown1252(stderr, failure.message()).c_str());
        return 1;
    }
    return 0;
}

} // namespace trovella::cli
