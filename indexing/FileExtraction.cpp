#include "indexing/FileExtraction.h"

#include "base/Host.h"
#include "documents/DocumentCache.h"
#include "text/WordExtractor.h"
#include "text/WordSink.h"

#include <exception>
#include <new>
#include <thread>
#include <unordered_map>

namespace trovella {

namespace {

// The words of one file in the order they first occur, with their counts.
class FileWords : public WordSink {
public:
    void RecordOccurrence(std::string_view word) override {
        const auto [it, added] = index_.try_emplace(std::string(word), words_.size());
        if (added)
            words_.emplace_back(it->first, 0);
        ++words_[it->second].second;
    }
    std::size_t DistinctWordCount() const override { return words_.size(); }

    // The words taken, leaving the sink empty for the next file.
    std::vector<std::pair<std::string, unsigned>> Take() {
        index_.clear();
        return std::move(words_);
    }

private:
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::pair<std::string, unsigned>> words_;
};

} // namespace

// What one job needs of its own: an extractor with its sink. It shows nothing and is never
// asked to stop: a run that stops drops the words of the files under way.
struct FileExtraction::Worker {
    FileWords sink;
    NullHost host;
    RunControl control;
    WordExtractor extractor{sink, host, control};
};

FileExtraction::FileExtraction(CommonWords common, bool excludeSpecialLetters, unsigned workers)
    : common_(std::move(common)), excludeSpecialLetters_(excludeSpecialLetters) {
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    // A few files ahead of the one being recorded keep every worker busy; more would only
    // hold words in memory.
    work_ = std::make_unique<OrderedWork<Job, ExtractedFile>>(
        [this](const Job& job, const std::atomic<bool>& cancel) { return Extract(job, cancel); },
        workers, 4 * static_cast<std::size_t>(workers));
}

FileExtraction::~FileExtraction() {
    work_.reset(); // the workers go before the pool they borrow from
}

std::size_t FileExtraction::Add(std::string path, const TextFileType& type) {
    return work_->Add({std::move(path), type});
}

std::optional<ExtractedFile> FileExtraction::Take(std::size_t ticket,
                                                  const std::function<bool()>& wait) {
    return work_->Take(ticket, wait);
}

ExtractedFile FileExtraction::Extract(const Job& job, const std::atomic<bool>& cancel) {
    std::unique_ptr<Worker> worker;
    {
        std::lock_guard lock(poolMutex_);
        if (!pool_.empty()) {
            worker = std::move(pool_.back());
            pool_.pop_back();
        }
    }
    if (!worker) {
        worker = std::make_unique<Worker>();
        worker->extractor.SetCommonWords(common_);
        worker->extractor.SetExcludeSpecialLetters(excludeSpecialLetters_);
    }
    ExtractedFile file;
    try {
        if (job.type.document != DocumentKind::None) {
            DocumentText text;
            DocumentLimits limits;
            limits.cancel = &cancel;
            file.document = DocumentCache::User().Get(job.path, job.type.document, text, limits);
            worker->extractor.ExtractWordsFromText(text.text);
        } else {
            file.status = worker->extractor.ExtractWordsFromFile(job.path, job.type.lineMode,
                                                                 job.type.encoding);
        }
        file.words = worker->sink.Take();
    } catch (const std::bad_alloc&) {
        file = ExtractedFile();
        file.status = Status::IoError("not enough memory to read the file");
        worker->sink.Take();
    }
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(worker));
    return file;
}

} // namespace trovella
