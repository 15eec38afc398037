#pragma once
// Documents read on worker threads, handed back in the order they were added. Reading a
// PDF or an Office file costs far more than the word extraction that follows it, so an
// index run reads the next documents while it works on the current file; the order of
// everything it writes stays that of the walk.
//
// Workers read at most maxAhead documents past the oldest one not yet taken, so memory
// stays bounded however many documents a tree holds.

#include "base/OrderedWork.h"
#include "base/Status.h"
#include "documents/DocumentCache.h"
#include "documents/DocumentText.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace trovella {

class DocumentQueue {
public:
    struct Result {
        Status status;
        DocumentText text; // empty unless keepText
        bool taken = true; // what judge said of the text that was read
        bool cut = false;  // the text read stops short of the document's end (DocumentWasCut)
    };
    // Judges a document that was read, on the worker that read it; called from several
    // threads at once.
    using Judge = std::function<bool(const DocumentText&)>;

    // workers: 0 for one per core. keepText: false when only whether a document can be
    // read (and what judge says of it) matters: its text then stays in the cache alone.
    // limits: the readers' (its cancel is the queue's own).
    DocumentQueue(DocumentCache& cache, unsigned workers, std::size_t maxAhead, bool keepText,
                  Judge judge = nullptr, const DocumentLimits& limits = {});
    // Stops the documents being read now at their next page or chunk and waits for that;
    // the others are not read.
    ~DocumentQueue() = default;

    // Queues a document; returns its ticket (0, 1, 2, ... in the order of the calls).
    std::size_t Add(std::string path, DocumentKind kind) {
        return work_.Add({std::move(path), kind});
    }
    // Whether the document of this ticket has been read.
    bool Ready(std::size_t ticket) const { return work_.Ready(ticket); }
    // The result of ticket, which must not have been taken yet. Tickets before it that
    // were not taken are dropped (their files went away). Waits for the result, calling
    // wait between short waits: when wait returns false the waiting ends and Take gives
    // an Unavailable status.
    Result Take(std::size_t ticket, const std::function<bool()>& wait);

private:
    struct Job {
        std::string path;
        DocumentKind kind = DocumentKind::None;
    };
    Result Read(const Job& job, const std::atomic<bool>& cancel) const;

    DocumentCache& cache_;
    bool keepText_;
    Judge judge_;
    DocumentLimits limits_;
    OrderedWork<Job, Result> work_; // last: its workers use the members above
};

} // namespace trovella
