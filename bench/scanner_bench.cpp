// Throughput of the extract scanner over a folder of real files, on one core: the
// phrase test that an "Exact phrase" search runs on every candidate file (a phrase
// that never occurs, so every byte is read), and the extracts of a report (a common
// word, limited to 3 extracts per file as a report asks; without a limit; and twenty
// words as a stem expansion gives); and the phrase test on one long line that repeats
// the phrase's start over and over, which must take time linear in the file.
//
//   scanner_bench [FOLDER] [--benchmark_...]     FOLDER defaults to
//   /tmp/trvl-corpus/medium, else /usr/share/doc.

#include "search/ExtractScanner.h"

#include "bench/BenchCorpus.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include <unistd.h>

namespace {

using namespace trovella;
namespace fs = std::filesystem;

std::vector<std::string> g_files;
std::size_t g_bytes = 0;

void Collect(const std::string& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        g_files.push_back(it->path().string());
        g_bytes += static_cast<std::size_t>(it->file_size(ec));
    }
}

void Scan(benchmark::State& state, ScanSettings settings, bool phraseTestOnly) {
    ExtractScanner scanner;
    scanner.settings = std::move(settings);
    scanner.phraseTestOnly = phraseTestOnly;
    std::size_t found = 0, extracts = 0;
    for (auto _ : state) {
        for (const std::string& path : g_files) {
            scanner.ScanFile(path);
            found += scanner.phraseFound();
            extracts += scanner.extracts().size();
        }
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
    state.counters["files"] = static_cast<double>(g_files.size());
    state.counters["found/iter"] = static_cast<double>(found) / iterations;
    state.counters["extracts/iter"] = static_cast<double>(extracts) / iterations;
}

ScanSettings Settings(std::vector<std::string> words, SearchType type, int maxNum) {
    ScanSettings s;
    s.searchWords = std::move(words);
    s.searchType = type;
    s.maxNumExtracts = maxNum;
    return s;
}

// A 20 MB file of one line, "alpha alpha ...", against a phrase of 1,300 alphas and then
// "beta alpha": every alpha starts a match that fails only 1,300 words on.
void OneLongLine(benchmark::State& state) {
    const std::string path =
        (fs::temp_directory_path() / ("scanner_bench_" + std::to_string(getpid()) + ".txt"))
            .string();
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 3'300'000; ++i)
            out << "alpha ";
        out << "beta";
    }
    ScanSettings settings = Settings({}, SearchType::ExactPhrase, -1);
    settings.searchWords.assign(1300, "alpha");
    settings.searchWords.insert(settings.searchWords.end(), {"beta", "alpha"});
    ExtractScanner scanner;
    scanner.settings = settings;
    scanner.phraseTestOnly = true;
    for (auto _ : state) {
        scanner.ScanFile(path);
        benchmark::DoNotOptimize(scanner.phraseFound());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = trovella::bench::CorpusFolderArg(argc, argv);
    Collect(folder);
    std::cerr << "corpus " << folder << ": " << g_files.size() << " files, " << g_bytes / 1000000
              << " MB\n";
    benchmark::RegisterBenchmark("PhraseTest/absent", [](benchmark::State& s) {
        Scan(s, Settings({"the", "zebra", "of"}, SearchType::ExactPhrase, -1), true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PhraseTest/common", [](benchmark::State& s) {
        Scan(s, Settings({"of", "the"}, SearchType::ExactPhrase, -1), true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Extracts/max3", [](benchmark::State& s) {
        Scan(s, Settings({"file"}, SearchType::AnyWord, 3), false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Extracts/nolimit", [](benchmark::State& s) {
        Scan(s, Settings({"file", "the"}, SearchType::AnyWord, -1), false);
    })->Unit(benchmark::kMillisecond);
    // As after a stem expansion: many words, most of them rare.
    benchmark::RegisterBenchmark("Extracts/20words", [](benchmark::State& s) {
        Scan(s,
             Settings({"package",     "packages", "packaged",  "packager",   "packaging",
                       "packet",      "packets",  "pack",      "packs",      "packed",
                       "packing",     "packer",   "packers",   "packard",    "packagekit",
                       "packagename", "packaway", "packagers", "packagings", "packable"},
                      SearchType::AnyWord, -1),
             false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PhraseTest/oneLongLine", OneLongLine)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
