#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/TerminalText.h"

#include "indexing/IndexSettingsFile.h"

#include <cstdio>

namespace trovella::cli {

// settings write FILE.usri [options]: a settings file made from the defaults (or
// --settings) and the options, byte for byte as the index window saves it.
int Settings(const Args& args) {
    const std::string usage =
        std::string("usage: trvl settings write FILE.usri ") + IndexOptionsSynopsis();
    if (args.empty() || args[0] != "write")
        return UsageError(args.empty() ? "settings needs write"
                                       : "settings takes write, not '" + args[0] + "'",
                          usage);
    IndexOptions options;
    const std::string error = ParseIndexOptions(Args(args.begin() + 1, args.end()), options);
    if (!error.empty())
        return UsageError(error, usage);
    if (options.json)
        return UsageError("--json is an option of list-files, search and list, not of settings",
                          usage);
    // A settings file keeps no such choice: it is made for one run.
    if (options.reread)
        return UsageError("--reread is an option of index, not of settings", usage);
    if (options.positional.size() != 1)
        return UsageError(options.positional.empty()
                              ? "settings write needs one file name"
                              : "settings write takes one file name, not also '" +
                                    options.positional[1] + "'",
                          usage);
    const Status failure = WriteIndexSettings(options.positional[0], options.settings);
    if (!failure.ok()) {
        std::fprintf(stderr, "trvl: %s\n", Shown1252(stderr, failure.message()).c_str());
        return 1;
    }
    return 0;
}

} // namespace trovella::cli
