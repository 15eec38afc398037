/*
 * Runs the squeeze and unsqueeze commands through one routine, RunCodec. It reads SRC, DST and,
 * for squeeze only, --replace from the arguments. It binds the squeeze library, allocates its
 * buffers with alb, calls cf or dcf, and frees the buffers with dalb before it reports. A negative
 * result becomes a message from Failure that names the file concerned, and the command returns 1;
 * a non-negative result is printed on standard output. Bad usage and a library that cannot be
 * bound return 2.
 */
#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include "base/SqueezeBinding.h"
#include "squeeze/squeeze.h"

#include <cstdio>
#include <filesystem>

namespace trovella::cli {

namespace {

// What a negative result of cf or dcf means, naming the file it concerns. With replace
// the output goes to a new file beside the source, which then takes its place.
std::string Failure(int32_t code, const std::string& src, const std::string& dst, bool compress,
                    bool replace) {
    // Both phrases are built before the switch because several cases share them. With replace, a
    // write failure concerns the replacement of the source rather than a destination the user
    // named.
    const std::string source = "the source file " + ShownName(stderr, src);
    const std::string output =
        replace ? "the replacement of " + source : "the destination file " + ShownName(stderr, dst);
    switch (code) {
    case SQUEEZE_ERR_SOURCE_EMPTY:
        return "no source file is named";
    case SQUEEZE_ERR_DEST_EMPTY:
        return "no destination file is named";
    case SQUEEZE_ERR_OPEN_SOURCE:
        return "cannot open " + source;
    case SQUEEZE_ERR_CREATE_DEST: {
        // The library refuses a destination that is the source, before it truncates it.
        std::error_code ec;
        // The error_code overload returns false instead of throwing when either path cannot be
        // resolved. A missing source or destination therefore gets the plain "cannot create"
        // message.
        if (std::filesystem::equivalent(src, dst, ec))
            return "the destination file " + ShownName(stderr, dst) + " is the source file";
        return "cannot create the destination file " + ShownName(stderr, dst);
    }
    case SQUEEZE_ERR_READ:
        return "cannot read " + source;
    case SQUEEZE_ERR_DISK_FULL:
        return "the disk is full: cannot write " + output;
    case SQUEEZE_ERR_WRITE:
        return "cannot write " + output;
    case SQUEEZE_ERR_NOT_READY:
        return "the compression buffers are not ready";
    case SQUEEZE_ERR_DELETE_SOURCE:
        return "cannot create " + output;
    case SQUEEZE_ERR_RENAME:
        return "cannot put the compressed file in the place of " + source;
    case SQUEEZE_ERR_CORRUPT:
        return source + " is corrupt: it holds a block that squeeze cannot have written";
    case SQUEEZE_ERR_NO_DATA:
        return source + " holds a block header without data";
    case SQUEEZE_ERR_SHORT_BLOCK:
        return source + " ends inside a block: it is cut short";
    default:
        // Any other negative code gets a generic message chosen by direction, for example "cannot
        // restore the source file X" for unsqueeze.
        return std::string(compress ? "cannot compress " : "cannot restore ") + source;
    }
}

// SRC DST [--replace]: runs one cf or dcf between alb and dalb, prints its result.
int RunCodec(const Args& args, bool compress) {
    const char* usage =
        compress ? "usage: trvl squeeze SRC DST [--replace]" : "usage: trvl unsqueeze SRC DST";
    std::vector<std::string> paths;
    bool replace = false;
    // Arguments may come in any order. Any argument longer than two characters that starts with
    // "--" is an option, so "--replace" given to unsqueeze is reported as unknown. A bare "--" or
    // "-x" is taken as a path.
    for (const std::string& a : args) {
        if (a == "--replace" && compress)
            replace = true;
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
            return UsageError("unknown option '" + a + "'", usage);
        else
            paths.push_back(a);
    }
    // The counts are checked after all arguments are read. With no paths at all, the message asks
    // for the source first.
    if (paths.size() < 2)
        return UsageError(paths.empty() ? "no source file given" : "no destination file given",
                          usage);
    if (paths.size() > 2)
        return UsageError("one source and one destination only, not '" + paths[2] + "'", usage);
    const SqueezeApi* api = nullptr;
    // A library that cannot be bound means the command cannot run at all, so it returns 2 rather
    // than 1. That matches the exit statuses described in the help.
    if (const Status bound = BindSqueeze(api); !bound.ok()) {
        std::fprintf(stderr, "trvl: %s\n", ShownName(stderr, bound.message()).c_str());
        return 2;
    }
    // An alb result of 0 means no buffers exist, so the command returns before cf or dcf and does
    // not call dalb.
    if (api->alb() == 0) {
        std::fprintf(stderr, "trvl: the compression buffers cannot be allocated.\n");
        return 1;
    }
    // The third argument carries --replace as 1 or 0 for cf; dcf always gets 0.
    const int32_t r = compress ? api->cf(paths[0].c_str(), paths[1].c_str(), replace ? 1 : 0)
                               : api->dcf(paths[0].c_str(), paths[1].c_str(), 0);
    // The buffers are freed before the result is examined, so both the failure path and the
    // success path release them.
    api->dalb();
    if (r < 0) {
        std::fprintf(stderr, "trvl: %s (result %d).\n",
                     Failure(r, paths[0], paths[1], compress, replace).c_str(),
                     static_cast<int>(r));
        return 1;
    }
    std::printf("%d\n", static_cast<int>(r)); // the size written
    return 0;
}

} // namespace

int Squeeze(const Args& args) {
    return RunCodec(args, true);
}
int Unsqueeze(const Args& args) {
    return RunCodec(args, false);
}

} // namespace trovella::cli
