#include "indexing/FileExtraction.h"

#include "base/Host.h"
#include "documents/DocumentCache.h"
#include "documents/FoundFileHead.h"
#include "text/WordExtractor.h"
#include "text/WordSink.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <new>

namespace trovella {

namespace {

// The words of one file in the order they first occur, with their counts: an open
// hash table over the words laid end to end, cleared for each file without freeing.
class FileWords : public WordSink {
public:
    void RecordOccurrence(std::string_view word) override {
        if (2 * (file_.ends.size() + 1) > slots_.size())
            Grow();
        const std::uint32_t hash = Hash(word);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                file_.chars.append(word);
                file_.ends.push_back(static_cast<std::uint32_t>(file_.chars.size()));
                file_.counts.push_back(1);
                slots_[i] = (std::uint64_t{hash} << 32) | file_.ends.size();
                return;
            }
            const std::size_t k = static_cast<std::uint32_t>(slot) - 1;
            if (static_cast<std::uint32_t>(slot >> 32) == hash && file_.Word(k) == word) {
                // The lexicon keeps no count above 255: neither is a larger one kept here,
                // where it could wrap round in a file of billions of words.
                if (file_.counts[k] < 255)
                    ++file_.counts[k];
                return;
            }
        }
    }
    std::size_t DistinctWordCount() const override { return file_.ends.size(); }

    // The words taken into file, leaving the sink empty for the next file.
    void MoveTo(ExtractedFile& file) {
        file.chars = std::move(file_.chars);
        file.ends = std::move(file_.ends);
        file.counts = std::move(file_.counts);
        Clear();
    }
    void Clear() {
        file_ = ExtractedFile();
        // A table grown by one large file is not kept for all the small ones after it.
        if (slots_.size() > kKeptSlots)
            slots_ = std::vector<std::uint64_t>(kKeptSlots, 0); // its memory goes too
        else
            std::fill(slots_.begin(), slots_.end(), 0);
    }

private:
    static constexpr std::size_t kKeptSlots = 1 << 14;

    static std::uint32_t Hash(std::string_view word) {
        const std::size_t h = std::hash<std::string_view>{}(word);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    void Grow() {
        std::vector<std::uint64_t> slots(std::max<std::size_t>(2 * slots_.size(), 1024), 0);
        const std::size_t mask = slots.size() - 1;
        for (const std::uint64_t slot : slots_) {
            if (slot == 0)
                continue;
            std::size_t i = (slot >> 32) & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        slots_ = std::move(slots);
    }

    ExtractedFile file_;
    std::vector<std::uint64_t> slots_;
};

// The host of an extractor: it shows nothing. At every line it lets the run's window
// live (a file read on the run's thread) or turns the work's cancel flag into a stop
// request (a file read by a worker), so that a stop never waits for a long file.
class ExtractionHost : public NullHost {
public:
    Host* window = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    RunControl* control = nullptr;

    void Yield() override {
        if (window)
            window->Yield();
        if (cancel && cancel->load(std::memory_order_relaxed))
            control->stop = true;
    }
};

} // namespace

// What one job needs of its own: an extractor with its sink.
struct FileExtraction::Worker {
    FileWords sink;
    ExtractionHost host;
    RunControl control;
    WordExtractor extractor{sink, host, control};
};

namespace {

// Reads the file's words into file; the extractor's sink is left empty.
void ExtractInto(WordExtractor& extractor, FileWords& sink, const std::string& path,
                 const TextFileType& type, const DocumentLimits& documents,
                 const std::atomic<bool>* cancel, ExtractedFile& file) {
    try {
        if (type.document != DocumentKind::None) {
            DocumentText text;
            DocumentLimits limits = documents;
            limits.cancel = cancel;
            file.document = DocumentCache::User().Get(path, type.document, text, limits);
            extractor.ExtractWordsFromText(text.text);
            if (file.document.ok())
                file.head.head = FoundHeadOf(text);
        } else {
            file.status = extractor.ExtractWordsFromFile(path, type.lineMode, type.encoding);
            if (file.status.ok())
                file.head.head = ReadFoundHead(path);
        }
        sink.MoveTo(file);
        file.stamped = StampFile(path, file.stamp);
        if (file.stamped && file.status.ok() && file.document.ok() && HeadWasRead(file.head.head)) {
            file.head.read = true;
            file.head.stamp = file.stamp;
        }
    } catch (const std::bad_alloc&) {
        file = ExtractedFile();
        file.status = Status::OutOfMemory();
        sink.Clear();
    } catch (const std::exception& e) {
        file = ExtractedFile();
        file.status = Status::IoError(e.what());
        sink.Clear();
    }
}

} // namespace

FileExtraction::FileExtraction(CommonWords common, bool excludeSpecialLetters, unsigned workers,
                               const DocumentLimits& documents)
    : common_(std::move(common)), excludeSpecialLetters_(excludeSpecialLetters),
      documents_(documents) {
    workers = WorkerCount(workers);
    pool_.reserve(workers);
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

ExtractedFile FileExtraction::ExtractNow(const std::string& path, const TextFileType& type,
                                         Host& window, RunControl& control) {
    ExtractedFile file;
    try {
        FileWords sink;
        ExtractionHost host;
        host.window = &window;
        WordExtractor extractor(sink, host, control);
        extractor.SetCommonWords(common_);
        extractor.SetExcludeSpecialLetters(excludeSpecialLetters_);
        ExtractInto(extractor, sink, path, type, documents_, nullptr, file);
    } catch (const std::bad_alloc&) {
        file = ExtractedFile();
        file.status = Status::OutOfMemory();
    }
    return file;
}

ExtractedFile FileExtraction::Extract(const Job& job, const std::atomic<bool>& cancel) {
    ExtractedFile file;
    std::unique_ptr<Worker> worker;
    try {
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
    } catch (const std::bad_alloc&) {
        file.status = Status::OutOfMemory();
        return file;
    }
    worker->host.cancel = &cancel;
    worker->host.control = &worker->control;
    worker->control.stop = false;
    ExtractInto(worker->extractor, worker->sink, job.path, job.type, documents_, &cancel, file);
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(worker)); // room was made for every worker
    return file;
}

} // namespace trovella
