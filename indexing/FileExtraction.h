#pragma once
// The words of the files of an index run, taken out on worker threads: reading a file
// (or a document's text from the cache) and finding its words is most of a run's work,
// and each file can be done on its own. The lexicon then records each file's words on
// the run's own thread, in walk order and in the order the words first occur in the
// file, so that word ids, file numbers and every byte written are those of a run that
// reads one file after the other.

#include "base/FileStamp.h"
#include "base/Host.h"
#include "base/OrderedWork.h"
#include "base/Status.h"
#include "documents/DocumentText.h"
#include "indexing/Companion.h"
#include "indexing/TextFileCheck.h"
#include "text/CommonWords.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

struct ExtractedFile {
    // Not ok when the file could not be opened or read (the run reports it and stops).
    Status status;
    // Not ok when a document read in the counting pass can no longer be read: the file
    // keeps its place, without words.
    Status document;
    // The file's words in the order they first occur, one after the other in chars (word
    // k ends at ends[k]), with their numbers of occurrences.
    std::string chars;
    std::vector<std::uint32_t> ends;
    std::vector<unsigned> counts;
    // The file's stamp just after it was read (stamped false when it could not be had):
    // words read from a file that changed meanwhile are not worth keeping.
    FileStamp stamp;
    bool stamped = false;
    // What the lists of found files show of it (its size is -1 when it could not be read),
    // read with the words.
    StoredHead head;

    std::size_t WordCount() const { return ends.size(); }
    std::string_view Word(std::size_t k) const {
        const std::uint32_t begin = k == 0 ? 0 : ends[k - 1];
        return std::string_view(chars).substr(begin, ends[k] - begin);
    }
};

class FileExtraction {
public:
    // workers: 0 for one per core. The files' words are judged by common and, with
    // excludeSpecialLetters, by their letters, as WordExtractor does. documents: the
    // limits of the document readers.
    FileExtraction(CommonWords common, bool excludeSpecialLetters, unsigned workers,
                   const DocumentLimits& documents = {});
    ~FileExtraction();

    // Queues a file; returns its ticket (0, 1, 2, ... in the order of the calls).
    std::size_t Add(std::string path, const TextFileType& type);
    // The words of ticket's file; tickets before it that were not taken are dropped (their
    // files went away). nullopt when wait, called between short waits, returned false.
    std::optional<ExtractedFile> Take(std::size_t ticket, const std::function<bool()>& wait);
    // The words of a file that was not queued, read on the caller's thread: window
    // yields at every line, and control's stop request ends the reading.
    ExtractedFile ExtractNow(const std::string& path, const TextFileType& type, Host& window,
                             RunControl& control);

private:
    struct Job {
        std::string path;
        TextFileType type;
    };
    struct Worker;
    ExtractedFile Extract(const Job& job, const std::atomic<bool>& cancel);

    CommonWords common_;
    bool excludeSpecialLetters_;
    DocumentLimits documents_;
    // Extractors made ready once and lent to the jobs, one per job under way.
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Worker>> pool_;
    std::unique_ptr<OrderedWork<Job, ExtractedFile>> work_; // last: it uses the members above
};

} // namespace trovella
