// The lexicon, the index text writer and the data file writer on a synthetic run
// shaped like a large corpus: F files, each with D word occurrences drawn from a
// Zipf distribution over V distinct words. Reports occurrences per second, postings,
// bytes per posting (the postings' arena and records), the lexicon's bytes per word
// and the process's peak RSS. The fourth argument says whether the data file is
// written (to /tmp, then deleted).
//
//   lexicon_bench [--benchmark_filter=...]
//   The largest case (30,000 files, 1,000,000 words, about 25 M postings) needs ~1 GB.

#include "indexing/DataFile.h"
#include "indexing/IndexText.h"
#include "indexing/Lexicon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace trovella;

std::string WordOf(std::uint32_t rank) {
    std::string w;
    do {
        w += static_cast<char>('a' + rank % 26);
        rank /= 26;
    } while (rank > 0);
    return w + "ing";
}

struct Corpus {
    std::vector<std::string> words;
    std::vector<std::vector<std::uint32_t>> files; // ranks, per file
};

Corpus MakeCorpus(std::uint32_t files, std::uint32_t perFile, std::uint32_t vocabulary) {
    Corpus c;
    c.words.reserve(vocabulary);
    for (std::uint32_t r = 0; r < vocabulary; ++r)
        c.words.push_back(WordOf(r));
    std::vector<double> cdf(vocabulary);
    double sum = 0;
    for (std::uint32_t r = 0; r < vocabulary; ++r)
        cdf[r] = (sum += 1.0 / (r + 1));
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0, sum);
    c.files.resize(files);
    for (auto& f : c.files) {
        f.resize(perFile);
        for (auto& r : f)
            r = static_cast<std::uint32_t>(std::lower_bound(cdf.begin(), cdf.end(), u(rng)) -
                                           cdf.begin());
    }
    return c;
}

double PeakRssMB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// Discards the text: the figures are the writer's own.
class NullFile : public OutputFile {
public:
    Status Write(const void*, std::size_t) override { return Status::Ok(); }
    Status Seek(std::uint64_t) override { return Status::Ok(); }
    Status SetSize(std::uint64_t) override { return Status::Ok(); }
    Status Close() override { return Status::Ok(); }
};

void BM_IndexRun(benchmark::State& state) {
    const auto files = static_cast<std::uint32_t>(state.range(0));
    const auto perFile = static_cast<std::uint32_t>(state.range(1));
    const auto vocabulary = static_cast<std::uint32_t>(state.range(2));
    const Corpus corpus = MakeCorpus(files, perFile, vocabulary);
    const double rssBefore = PeakRssMB();
    Lexicon lex;
    double recordSeconds = 0, rowsSeconds = 0, dataSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        lex.StartRun();
        std::uint32_t number = 0;
        for (const auto& f : corpus.files) {
            lex.StartFileCounts();
            for (std::uint32_t r : f)
                lex.RecordOccurrence(corpus.words[r]);
            lex.FinishFile(++number);
        }
        auto t1 = std::chrono::steady_clock::now();
        IndexTextWriter writer(std::make_unique<NullFile>());
        writer.WriteLexicon(lex, "Benchmark");
        writer.WriteOccurrenceRows(lex, files);
        if (const Status status = writer.Close(); !status.ok()) {
            state.SkipWithError(status.message().c_str());
            break;
        }
        auto t2 = std::chrono::steady_clock::now();
        if (state.range(3) != 0) {
            const std::string path = "/tmp/lexicon_bench_data_" + std::to_string(getpid());
            const Status status = WriteDataFile(RealFileSystem(), path, lex, files);
            ::unlink(path.c_str());
            if (!status.ok()) {
                state.SkipWithError(status.message().c_str());
                break;
            }
        }
        auto t3 = std::chrono::steady_clock::now();
        recordSeconds += std::chrono::duration<double>(t1 - t0).count();
        rowsSeconds += std::chrono::duration<double>(t2 - t1).count();
        dataSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.counters["text_MB"] = static_cast<double>(writer.Length()) / 1e6;
    }
    const double postings = static_cast<double>(lex.Postings().PostingCount());
    state.counters["occurrences_per_s"] =
        static_cast<double>(files) * perFile * state.iterations() / recordSeconds;
    state.counters["record_s"] = recordSeconds / state.iterations();
    state.counters["lexicon_and_rows_s"] = rowsSeconds / state.iterations();
    state.counters["data_file_s"] = dataSeconds / state.iterations();
    state.counters["words"] = static_cast<double>(lex.DistinctWordCount());
    state.counters["postings"] = postings;
    state.counters["bytes_per_posting"] =
        static_cast<double>(lex.Postings().BytesUsed()) / postings;
    state.counters["lexicon_MB"] = static_cast<double>(lex.BytesUsed()) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
    state.counters["rss_growth_MB"] = PeakRssMB() - rssBefore;
}

BENCHMARK(BM_IndexRun)
    ->Args({3000, 3000, 100000, 1})
    ->Args({30000, 3000, 1000000, 0}) // a data file of 30 GB (sparse): not written
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
