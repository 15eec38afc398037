#include "cli/Commands.h"

#include "shell/SqueezeBinding.h"

#include <cstdio>

namespace trovella::cli {

namespace {

// SRC DST [--replace]: runs one cf or dcf between alb and dalb, prints its result.
int RunCodec(const Args& args, bool compress) {
    std::vector<std::string> paths;
    bool replace = false;
    for (const std::string& a : args) {
        if (a == "--replace" && compress)
            replace = true;
        else
            paths.push_back(a);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, compress ? "usage: trvl squeeze SRC DST [--replace]\n"
                                      : "usage: trvl unsqueeze SRC DST\n");
        return 2;
    }
    std::string error;
    const SqueezeApi* api = BindSqueeze(error);
    if (!api) {
        std::fprintf(stderr, "trvl: %s\n", error.c_str());
        return 2;
    }
    if (api->alb() == 0) {
        std::fprintf(stderr, "trvl: the compression buffers cannot be allocated.\n");
        return 1;
    }
    const int32_t r = compress ? api->cf(paths[0].c_str(), paths[1].c_str(), replace ? 1 : 0)
                               : api->dcf(paths[0].c_str(), paths[1].c_str(), 0);
    api->dalb();
    std::printf("%d\n", static_cast<int>(r));
    return r < 0 ? 1 : 0;
}

} // namespace

int Squeeze(const Args& args) {
    return RunCodec(args, true);
}
int Unsqueeze(const Args& args) {
    return RunCodec(args, false);
}

} // namespace trovella::cli
