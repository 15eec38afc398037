/*
 * Reads queued documents on OrderedWork's workers through the cache, judges each, and hands
 * results back by ticket. A failure to read, even by exception, becomes the Status of that
 * document's Result.
 */
#include "documents/DocumentQueue.h"

#include <exception>
#include <new>

namespace trovella {

// work_ is built last, after the members its Read lambda uses, because workers may call Read at
// once.
DocumentQueue::DocumentQueue(DocumentCache& cache, unsigned workers, std::size_t maxAhead,
                             bool keepText, Judge judge, const DocumentLimits& limits)
    : cache_(cache), keepText_(keepText), judge_(std::move(judge)), limits_(limits),
      work_([this](const Job& job, const std::atomic<bool>& cancel) { return Read(job, cancel); },
            workers, maxAhead) {}

DocumentQueue::Result DocumentQueue::Take(std::size_t ticket, const std::function<bool()>& wait) {
    OrderedWork<Job, Result>::TakeEnd end;
    // When nothing comes back, end says whether the queue stopped or the ticket was never queued
    // or already gone.
    std::optional<Result> result = work_.Take(ticket, wait, &end);
    if (result)
        return std::move(*result);
    return {Status::Unavailable(end == OrderedWork<Job, Result>::TakeEnd::Stopped
                                    ? "stopped"
                                    : "the document was not queued"),
            {}};
}

DocumentQueue::Result DocumentQueue::Read(const Job& job, const std::atomic<bool>& cancel) const {
    Result result;
    try {
        // A copy per job: limits_ is shared by all workers, and each read gets its own cancel
        // flag.
        DocumentLimits limits = limits_;
        limits.cancel = &cancel;
        result.status = cache_.Get(job.path, job.kind, result.text, limits);
        if (result.status.ok() && judge_)
            result.taken = judge_(result.text);
        // Both judge and DocumentWasCut see the full text before it is dropped when keepText_ is
        // false.
        result.cut = result.status.ok() && DocumentWasCut(result.text);
        if (!keepText_)
            result.text = DocumentText();
    } catch (const std::bad_alloc&) {
        // One document too large for the memory left costs that document, not the run.
        result = Result();
        // A fresh Result drops any partial text and the judgement made before the failure.
        result.status = Status::OutOfMemory();
    } catch (const std::exception& e) {
        result = Result();
        result.status = Status::InvalidInput(e.what());
    }
    return result;
}

} // namespace trovella
