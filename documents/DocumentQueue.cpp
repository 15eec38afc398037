#include "documents/DocumentQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>

namespace trovella {

DocumentQueue::DocumentQueue(DocumentCache& cache, unsigned workers, std::size_t maxAhead,
                             bool keepText, Judge judge)
    : cache_(cache), maxAhead_(std::max<std::size_t>(maxAhead, 1)), keepText_(keepText),
      judge_(std::move(judge)) {
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
}

DocumentQueue::~DocumentQueue() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    cancel_ = true;
    changed_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

std::size_t DocumentQueue::Add(std::string path, DocumentKind kind) {
    std::size_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = first_ + items_.size();
        Item& item = items_.emplace_back();
        item.path = std::move(path);
        item.kind = kind;
    }
    changed_.notify_all();
    return ticket;
}

DocumentQueue::Item* DocumentQueue::ItemOf(std::size_t ticket) {
    return ticket >= first_ && ticket - first_ < items_.size() ? &items_[ticket - first_] : nullptr;
}

const DocumentQueue::Item* DocumentQueue::ItemOf(std::size_t ticket) const {
    return ticket >= first_ && ticket - first_ < items_.size() ? &items_[ticket - first_] : nullptr;
}

bool DocumentQueue::Ready(std::size_t ticket) const {
    std::lock_guard lock(mutex_);
    const Item* item = ItemOf(ticket);
    return item && item->done;
}

DocumentQueue::Result DocumentQueue::Take(std::size_t ticket, const std::function<bool()>& wait) {
    std::unique_lock lock(mutex_);
    // The files of the tickets passed over went away between the passes: nobody takes
    // them, and the window must move on.
    while (first_ < ticket && !items_.empty()) {
        items_.pop_front();
        ++first_;
    }
    next_ = std::max(next_, first_);
    changed_.notify_all();
    while (true) {
        Item* item = ItemOf(ticket);
        if (!item)
            return {Status::Unavailable("the document was not queued"), {}};
        if (item->done)
            break;
        changed_.wait_for(lock, std::chrono::milliseconds(20));
        if (ItemOf(ticket)->done)
            break;
        lock.unlock();
        const bool goOn = wait();
        lock.lock();
        if (!goOn)
            return {Status::Unavailable("stopped"), {}};
    }
    Result result = std::move(items_.front().result);
    items_.pop_front();
    ++first_;
    next_ = std::max(next_, first_);
    changed_.notify_all();
    return result;
}

void DocumentQueue::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] {
            return closing_ || (next_ - first_ < items_.size() && next_ - first_ < maxAhead_);
        });
        if (closing_)
            return;
        const std::size_t ticket = next_++;
        Item& item = items_[ticket - first_];
        const std::string path = item.path;
        const DocumentKind kind = item.kind;
        lock.unlock();
        Result result;
        try {
            DocumentLimits limits;
            limits.cancel = &cancel_;
            result.status = cache_.Get(path, kind, result.text, limits);
            if (result.status.ok() && judge_)
                result.taken = judge_(result.text);
            if (!keepText_)
                result.text = DocumentText();
        } catch (const std::bad_alloc&) {
            // One document too large for the memory left costs that document, not the run.
            result = Result();
            result.status = Status::IoError("not enough memory to read the document");
        } catch (const std::exception& e) {
            result = Result();
            result.status = Status::InvalidInput(e.what());
        }
        lock.lock();
        // The ticket may have been dropped while it was read.
        if (Item* done = ItemOf(ticket)) {
            done->result = std::move(result);
            done->done = true;
        }
        changed_.notify_all();
    }
}

} // namespace trovella
