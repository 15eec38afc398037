// Throughput of cf and dcf on one file, through the library as the program binds it.
//   squeeze_bench [--input=FILE] [benchmark options]
// Without --input a 24 MB index-like text is made in a temporary folder. MB/s counts the
// plain bytes for both directions, so the two figures compare with gzip and gunzip.
#include "base/SqueezeBinding.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Set by BindSqueeze in main before any benchmark runs. The benchmarks use it unchecked, since
// main returns before them when binding fails.
const trovella::SqueezeApi* gApi = nullptr;
std::string gInput, gPacked, gPlain;
uintmax_t gInputSize = 0, gPackedSize = 0;

// Writes at least size bytes of text that looks like an index, with a fixed seed so that every run
// packs the same text. The last line may pass size, which the 200 spare bytes reserved cover.
std::string MakeIndexLikeText(const fs::path& path, size_t size) {
    static const char* const words[] = {
        "alpha", "index", "search", "file", "folder", "word", "text",   "html",  "title", "phrase",
        "block", "table", "code",   "the",  "and",    "of",   "return", "value", "list",  "struct"};
    std::mt19937 rng(42);
    std::string s;
    s.reserve(size + 200);
    while (s.size() < size) {
        // Cases 0 and 1 each come a quarter of the time, so half the lines are rows of 16 numbers.
        switch (rng() % 4) {
        case 0:
            s += "\"docs\\" + std::string(words[rng() % 20]) + "\\" + words[rng() % 20] +
                 std::to_string(rng() % 1000) + ".htm\"\r\n";
            break;
        case 1:
            s += "\"" + std::string(words[rng() % 20]) + words[rng() % 20] + "\"," +
                 std::to_string(rng() % 500000) + "\r\n";
            break;
        default:
            for (int i = 0; i < 16; ++i)
                s += std::to_string(rng() % 3 == 0 ? rng() % 3000 : rng() % 10) +
                     (i < 15 ? "," : "\r\n");
        }
    }
    std::ofstream(path, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
    return path.string();
}

void BM_cf(benchmark::State& state) {
    for (auto _ : state) {
        // Each call is bracketed by alb and dalb as in main's round trip, and the timing includes
        // both.
        gApi->alb();
        const int32_t r = gApi->cf(gInput.c_str(), gPacked.c_str(), 0);
        gApi->dalb();
        if (r < 0)
            state.SkipWithError("cf failed");
    }
    // Plain bytes, for cf as for dcf: ten iterations over 24 MiB count 240 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gInputSize));
    state.counters["packed_bytes"] = static_cast<double>(gPackedSize);
    // Packed size over plain size: 6 MiB packed from 24 MiB gives 0.25.
    state.counters["ratio"] = static_cast<double>(gPackedSize) / static_cast<double>(gInputSize);
}

void BM_dcf(benchmark::State& state) {
    for (auto _ : state) {
        gApi->alb();
        const int32_t r = gApi->dcf(gPacked.c_str(), gPlain.c_str(), 0);
        gApi->dalb();
        if (r < 0)
            state.SkipWithError("dcf failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gInputSize));
}

// Wall-clock time, so time spent waiting on the files the library reads and writes counts too.
BENCHMARK(BM_cf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_dcf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    // --input= is taken out before benchmark::Initialize sees the arguments. argv[0] stays first.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--input=", 8) == 0)
            gInput = argv[i] + 8;
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());

    if (const trovella::Status bound = trovella::BindSqueeze(gApi); !bound.ok()) {
        std::fprintf(stderr, "%s\n", bound.message().c_str());
        return 1;
    }
    const fs::path work =
        fs::temp_directory_path() / ("squeeze-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(work);
    if (gInput.empty())
        gInput = MakeIndexLikeText(work / "index.txt", 24u << 20);
    gPacked = (work / "packed").string();
    gPlain = (work / "plain").string();
    gInputSize = fs::file_size(gInput);

    // One round trip first: the figures mean nothing if it does not restore the input.
    gApi->alb();
    const int32_t packed = gApi->cf(gInput.c_str(), gPacked.c_str(), 0);
    const int32_t plain = gApi->dcf(gPacked.c_str(), gPlain.c_str(), 0);
    gApi->dalb();
    // cf returns the packed size and dcf the plain size, which must equal the input's size for the
    // round trip to count as restored.
    if (packed < 0 || plain != static_cast<int32_t>(gInputSize)) {
        std::fprintf(stderr, "round trip failed: cf %d, dcf %d\n", packed, plain);
        fs::remove_all(work);
        return 1;
    }
    gPackedSize = static_cast<uintmax_t>(packed);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(work);
    return 0;
}
