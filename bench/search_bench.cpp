// Opening an index and searching it, in process, on an index of the benchmark corpus:
//   LoadIndex/companion   the load from the companion, mapped as trvl maps it (neither the
//                         index text nor its rows are read)
//   LoadIndex/wholeText   the same load through the whole decompression (dcf into a text
//                         copy, then ReadIndexFile): what every load cost before
//   Search/...            the Search button on a loaded index (the window's case), listing
//                         included: the listing reads the titles of up to 500 found files
//   SearchCore/...        the words parsed, their rows read from the data file and the
//                         totals added, no listing ("Exact phrase" without its phrase
//                         test, which reads the candidate files)
//
//   search_bench [CORPUS] [--index=FILE] [--benchmark_filter=...]
// Without --index the corpus is indexed once into a temporary folder (removed at the end;
// the medium corpus takes a few seconds). With --index, FILE must be an index of CORPUS.

#include "base/SqueezeBinding.h"
#include "bench/BenchCorpus.h"
#include "indexing/IndexRun.h"
#include "search/IndexLoading.h"
#include "search/QueryParsing.h"
#include "search/WordSearch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace trovella;
namespace fs = std::filesystem;

std::string gIndexFile;
std::string gTopFolder; // ends with "/"
LoadedIndex gIndex;

struct Query {
    const char* name;
    const char* words;
    SearchType type;
};

const Query kQueries[] = {
    {"common", "function", SearchType::AnyWord},
    {"rare", "inadvisable", SearchType::AnyWord},
    {"allWords", "socket timeout", SearchType::AllWords},
    {"phrase", "file descriptor", SearchType::ExactPhrase},
    {"prefixAny", "interrupt*", SearchType::AnyWord},
};

// Indexes the corpus as `trvl index` does for it: every top-level folder with its
// subfolders, files of any size. "" or what went wrong.
std::string BuildIndex(const std::string& corpus, const std::string& outFolder) {
    IndexRunRequest request;
    IndexSettings& s = request.settings;
    s.projectName = "bench";
    s.title = "bench";
    s.outputFolder = outFolder + "/";
    s.topFolder = gTopFolder;
    for (const fs::directory_entry& e : fs::directory_iterator(corpus))
        if (e.is_directory())
            s.includedFolders +=
                (s.includedFolders.empty() ? "" : "\r\n") + e.path().filename().string();
    s.includeSubfoldersOfSubfolders = 1;
    s.minimumFilesize = "0";
    s.excludeSpecialLetters = 0;
    NullHost host;
    RunControl control;
    const IndexRunOutcome out = StartIndexRun(request, host, control);
    if (out.end != IndexRunEnd::Completed)
        return "the index run did not complete: " + out.resultLine;
    gIndexFile = out.indexFilePath;
    return "";
}

void LoadFromCompanion(benchmark::State& state) {
    NullHost host;
    IndexLoadRequest request;
    request.indexFile = gIndexFile;
    request.copyCompanion = false;
    for (auto _ : state) {
        LoadedIndex index;
        if (!LoadIndex(request, host, index))
            state.SkipWithError("LoadIndex failed");
        benchmark::DoNotOptimize(index.NumWords());
    }
}

void LoadWholeText(benchmark::State& state) {
    NullHost host;
    IndexLoadRequest request;
    request.indexFile = gIndexFile;
    const SqueezeApi* squeeze = nullptr;
    (void)BindSqueeze(squeeze); // a library that is missing fails every iteration below
    const std::string copy = TextCopyPathFor(gIndexFile);
    for (auto _ : state) {
        LoadedIndex index;
        index.dataFile = DataFilePathFor(gIndexFile);
        if (!squeeze || squeeze->alb() == 0 ||
            squeeze->dcf(gIndexFile.c_str(), copy.c_str(), 0) < 0 ||
            !ReadIndexFile(copy, request, host, index, IndexFileMark{}).ok())
            state.SkipWithError("the whole-text load failed");
        if (squeeze)
            squeeze->dalb();
        std::remove(copy.c_str());
        benchmark::DoNotOptimize(index.NumWords());
    }
}

void Search(benchmark::State& state, const Query& q) {
    SearchSession session;
    session.index = gIndex;
    session.indexLoaded = true;
    session.topFolderVerified = true;
    NullHost host;
    RunControl control;
    Searcher searcher(session, host, control);
    SearchRequest request;
    request.indexFile = gIndexFile;
    request.topFolder = gTopFolder;
    request.searchWordsText = q.words;
    request.type = q.type;
    for (auto _ : state) {
        if (searcher.ClickSearch(request).end != SearchEnd::Finished)
            state.SkipWithError("the search did not finish");
    }
    state.counters["found"] = session.numFilesFound;
}

void SearchCore(benchmark::State& state, const Query& q) {
    SearchSession session;
    session.index = gIndex;
    NullHost host;
    RunControl control;
    Searcher searcher(session, host, control);
    const std::size_t numFiles = gIndex.NumFiles();
    std::vector<std::uint32_t> totals;
    std::vector<std::uint8_t> row(numFiles);
    std::size_t found = 0, words = 0;
    for (auto _ : state) {
        const ParsedQuery query = ParseSearchWords(q.words, q.type, gIndex, "Search", host);
        const int fd = ::open(gIndex.dataFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (!query.ok || fd < 0) {
            state.SkipWithError("the query or the data file failed");
            break;
        }
        totals.assign(numFiles, 0);
        std::vector<std::uint32_t> hits(numFiles, 0); // words present, for "All words"
        for (const std::string& word : query.words) {
            const std::int32_t r = searcher.LexiconRow(word);
            if (r <= 0)
                continue;
            const off_t offset = static_cast<off_t>(r - 1) * static_cast<off_t>(numFiles);
            if (::pread(fd, row.data(), numFiles, offset) != static_cast<ssize_t>(numFiles))
                continue;
            for (std::size_t k = 0; k < numFiles; ++k) {
                totals[k] += row[k];
                hits[k] += row[k] != 0;
            }
        }
        ::close(fd);
        found = 0;
        for (std::size_t k = 0; k < numFiles; ++k)
            found += q.type == SearchType::AnyWord ? totals[k] != 0 : hits[k] == query.words.size();
        words = query.words.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["words"] = static_cast<double>(words);
}

} // namespace

int main(int argc, char** argv) {
    std::string index;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--index=", 0) == 0) {
            index = a.substr(8);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    const std::string corpus = bench::CorpusFolderArg(argc, argv);
    gTopFolder = fs::absolute(corpus).string();
    if (gTopFolder.back() != '/')
        gTopFolder += '/';
    benchmark::Initialize(&argc, argv);

    std::string temp;
    if (index.empty()) {
        char folder[] = "/tmp/trvl-search-bench.XXXXXX";
        if (!::mkdtemp(folder)) {
            std::perror("mkdtemp");
            return 1;
        }
        temp = folder;
        if (const std::string e = BuildIndex(corpus, temp); !e.empty()) {
            std::fprintf(stderr, "search_bench: %s\n", e.c_str());
            fs::remove_all(temp);
            return 1;
        }
    } else {
        gIndexFile = fs::absolute(index).string();
    }
    // The first load makes or checks the data file; the loads measured then reuse it.
    NullHost host;
    IndexLoadRequest load;
    load.indexFile = gIndexFile;
    if (!LoadIndex(load, host, gIndex)) {
        std::fprintf(stderr, "search_bench: %s cannot be loaded\n", gIndexFile.c_str());
        if (!temp.empty())
            fs::remove_all(temp);
        return 1;
    }
    std::fprintf(stderr, "index %s: %zu files, %u words, text %llu bytes\n", gIndexFile.c_str(),
                 gIndex.NumFiles(), gIndex.NumWords(),
                 static_cast<unsigned long long>(gIndex.TextLength()));

    benchmark::RegisterBenchmark("LoadIndex/companion", LoadFromCompanion)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadIndex/wholeText", LoadWholeText)
        ->Unit(benchmark::kMillisecond);
    for (const Query& q : kQueries)
        benchmark::RegisterBenchmark((std::string("Search/") + q.name).c_str(), Search, q)
            ->Unit(benchmark::kMicrosecond);
    for (const Query& q : kQueries)
        benchmark::RegisterBenchmark((std::string("SearchCore/") + q.name).c_str(), SearchCore, q)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!temp.empty())
        fs::remove_all(temp);
    return 0;
}
