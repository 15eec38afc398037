#pragma once
// The folder a benchmark reads: its first argument when that is not an option (the
// argument is then taken out of argv for Google Benchmark), else the benchmark corpus,
// else /usr/share/doc.

#include <filesystem>
#include <string>

namespace trovella::bench {

inline std::string CorpusFolderArg(int& argc, char** argv) {
    if (argc > 1 && argv[1][0] != '-') {
        std::string folder = argv[1];
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        return folder;
    }
    const std::string corpus = "/tmp/trvl-corpus/medium";
    return std::filesystem::exists(corpus) ? corpus : "/usr/share/doc";
}

} // namespace trovella::bench
