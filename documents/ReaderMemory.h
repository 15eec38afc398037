#pragma once
// The memory that the document readers of a process hold, under one budget for all of
// them. Documents are read on every worker at once (the index run's counting pass, its
// word workers, the phrase test), and one document may hold up to its own limit (the
// text cap, the memory limit of a PDF page, DocumentText.h): without a common budget a
// few large documents read side by side would take gigabytes together.
//
// A reader asks for more before it holds more. While the others hold the budget, it waits
// for them to give some back, except the oldest reader, which always goes on: readers
// never wait on each other in a circle, and the readers together hold at most the budget
// and one document's limit. Waiting only delays a document: whether and how it is read
// never depends on what is read beside it, nor on the number of workers.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace trovella {

class ReaderMemory {
public:
    // 512 MiB, whatever the machine and the number of workers: two documents at the
    // memory limit for one (256 MiB, DocumentText.h) or some fifteen at the text cap read
    // side by side, with ordinary ones (a few MB each) beside them.
    // With the oldest reader's share beyond it, the readers hold under 800 MB together: a
    // fraction of an ordinary desktop's memory, where six large documents read at once
    // took 14 GB.
    static constexpr std::uint64_t kDefaultBudget = 512ull << 20;
    // What a share grows by at least, so that a reader asks rarely.
    static constexpr std::uint64_t kGrain = 1ull << 20;

    explicit ReaderMemory(std::uint64_t budget = kDefaultBudget) : budget_(budget) {}
    ReaderMemory(const ReaderMemory&) = delete;
    ReaderMemory& operator=(const ReaderMemory&) = delete;

    // The budget every reader of this process shares.
    static ReaderMemory& Process();

    // What the shares hold together.
    std::uint64_t Held() const;

    // One reader's part of the budget, from its start to its end.
    class Share {
    public:
        // cancel, when given and set, ends a wait.
        explicit Share(ReaderMemory& memory, const std::atomic<bool>* cancel = nullptr);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Makes the share hold at least bytes (rounded up to the grain; a share never
        // shrinks), waiting while the other readers hold the budget, unless this is the
        // oldest reader. False, holding no more, when cancel was set during the wait.
        bool HoldAtLeast(std::uint64_t bytes);
        std::uint64_t Holds() const { return held_; }

    private:
        ReaderMemory& memory_;
        const std::atomic<bool>* cancel_;
        std::uint64_t serial_;
        std::uint64_t held_ = 0;
    };

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    const std::uint64_t budget_;
    std::uint64_t held_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::set<std::uint64_t> readers_; // the serials of the shares alive: the first is the oldest
};

} // namespace trovella
