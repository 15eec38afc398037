// Word extraction throughput on one core over a folder of real files, text and HTML
// measured separately. The sink only counts, so the figures are the extractor's own.
//
//   extract_bench [FOLDER] [--benchmark_...]     FOLDER defaults to
//   /tmp/trvl-corpus/medium, else /usr/share/doc.

#include "base/Host.h"
#include "base/ProgramFolder.h"
#include "text/WordExtractor.h"

#include "bench/BenchCorpus.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

using namespace trovella;
namespace fs = std::filesystem;

// Counts every occurrence it receives and keeps no words, so it has no distinct words to report.
class CountingSink : public WordSink {
public:
    std::size_t words = 0;
    void RecordOccurrence(std::string_view) override { ++words; }
    std::size_t DistinctWordCount() const override { return 0; }
};

// lineMode is passed to the extractor as LineModeOf gives it; size feeds the bytes-processed
// figure.
struct File {
    std::string path;
    int lineMode;
    std::size_t size;
};

// How the file's lines end, judged from its start: CR LF (or none), LF only, CR only.
int LineModeOf(const std::string& path) {
    // Only the first 4096 bytes are read; a shorter or unreadable file gives a shorter or empty
    // head, which ends in mode 1.
    std::ifstream in(path, std::ios::binary);
    char buf[4096];
    in.read(buf, sizeof buf);
    std::string_view head(buf, static_cast<std::size_t>(in.gcount()));
    // CR LF is looked for first because every file with CR LF also contains a bare LF.
    if (head.find("\r\n") != std::string_view::npos)
        return 1;
    if (head.find('\n') != std::string_view::npos)
        return 2;
    return head.find('\r') != std::string_view::npos ? 3 : 1;
}

std::vector<File> g_text, g_html;

void Collect(const std::string& folder) {
    // An error from the folder walk sets ec and ends the loop, leaving the files found so far.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string path = it->path().string();
        // Any extension that contains "htm", such as .htm or .html, sends the file to the HTML
        // set.
        std::string ext = it->path().extension().string();
        File f{path, LineModeOf(path), static_cast<std::size_t>(it->file_size(ec))};
        (ext.find("htm") != std::string::npos ? g_html : g_text).push_back(f);
    }
}

void Extract(benchmark::State& state, const std::vector<File>& files, bool excludeSpecial) {
    // The extractor is built and loaded with the common words once, outside the timed loop, so
    // only extraction is measured.
    CountingSink sink;
    NullHost host;
    RunControl control;
    WordExtractor extractor(sink, host, control);
    extractor.SetTagMarkers("HTML");
    extractor.LoadCommonWords(JoinPath(ProgramDataFolder(), "cwds.txt"));
    extractor.SetExcludeSpecialLetters(excludeSpecial);
    std::size_t bytes = 0;
    for (const File& f : files)
        bytes += f.size;
    for (auto _ : state) {
        for (const File& f : files)
            if (!extractor.ExtractWordsFromFile(f.path, f.lineMode).ok())
                state.SkipWithError("read error");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    // Dividing by at least 1 keeps the figure finite if no iteration ran.
    state.counters["words/iter"] =
        static_cast<double>(sink.words) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

} // namespace

int main(int argc, char** argv) {
    // The folder argument is taken out of argv before benchmark::Initialize parses it, and Collect
    // fills g_text and g_html before the registered lambdas read them.
    const std::string folder = trovella::bench::CorpusFolderArg(argc, argv);
    Collect(folder);
    std::cerr << "corpus " << folder << ": " << g_text.size() << " text files, " << g_html.size()
              << " HTML files\n";
    benchmark::RegisterBenchmark("Extract/text", [](benchmark::State& s) {
        Extract(s, g_text, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Extract/html", [](benchmark::State& s) {
        Extract(s, g_html, false);
    })->Unit(benchmark::kMillisecond);
    // The same HTML files again, with special letters excluded, so the cost of that setting can be
    // compared.
    benchmark::RegisterBenchmark("Extract/html_excludeSpecial", [](benchmark::State& s) {
        Extract(s, g_html, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
