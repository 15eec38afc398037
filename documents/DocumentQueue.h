#pragma once
// Documents read on worker threads, handed back in the order they were added. Reading a
// PDF or an Office file costs far more than the word extraction that follows it, so an
// index run reads the next documents while it works on the current file; the order of
// everything it writes stays that of the walk.
//
// Workers read at most maxAhead documents past the oldest one not yet taken, so memory
// stays bounded however many documents a tree holds.

#include "base/Status.h"
#include "documents/DocumentCache.h"
#include "documents/DocumentText.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trovella {

class DocumentQueue {
public:
    struct Result {
        Status status;
        DocumentText text; // empty unless keepText
        bool taken = true; // what judge said of the text that was read
    };
    // Judges a document that was read, on the worker that read it; called from several
    // threads at once.
    using Judge = std::function<bool(const DocumentText&)>;

    // workers: 0 for one per core. keepText: false when only whether a document can be
    // read (and what judge says of it) matters: its text then stays in the cache alone.
    DocumentQueue(DocumentCache& cache, unsigned workers, std::size_t maxAhead, bool keepText,
                  Judge judge = nullptr);
    // Stops the documents being read now at their next page or chunk and waits for that;
    // the others are not read.
    ~DocumentQueue();
    DocumentQueue(const DocumentQueue&) = delete;
    DocumentQueue& operator=(const DocumentQueue&) = delete;

    // Queues a document; returns its ticket (0, 1, 2, ... in the order of the calls).
    std::size_t Add(std::string path, DocumentKind kind);
    // Whether the document of this ticket has been read.
    bool Ready(std::size_t ticket) const;
    // The result of ticket, which must not have been taken yet. Tickets before it that
    // were not taken are dropped (their files went away). Waits for the result, calling
    // wait between short waits: when wait returns false the waiting ends and Take gives
    // an Unavailable status.
    Result Take(std::size_t ticket, const std::function<bool()>& wait);

private:
    struct Item {
        std::string path;
        DocumentKind kind = DocumentKind::None;
        bool done = false;
        Result result;
    };

    void Work();
    Item* ItemOf(std::size_t ticket);
    const Item* ItemOf(std::size_t ticket) const;

    DocumentCache& cache_;
    std::size_t maxAhead_;
    bool keepText_;
    Judge judge_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_; // tickets first_ .. first_ + size - 1
    std::size_t first_ = 0;  // the oldest ticket still held
    std::size_t next_ = 0;   // the next ticket no worker has started
    bool closing_ = false;
    // Set on the way out: the reads under way stop at their next page or chunk.
    std::atomic<bool> cancel_ = false;
    std::vector<std::thread> workers_;
};

} // namespace trovella
